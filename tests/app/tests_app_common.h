#pragma once

#include "QtTestApp.h"

// Created before any test object, so fixtures may hold widgets as members.
inline QApplication *const kTestApplication = EnsureQApp();
