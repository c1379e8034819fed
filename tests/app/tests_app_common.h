#pragma once

#include "QtTestApp.h"

inline QApplication *EnsureApp() { return EnsureQApp(); }

// Created before any test object, so fixtures may hold widgets as members.
inline QApplication *const kTestApplication = EnsureApp();
