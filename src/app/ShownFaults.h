// What went wrong with a file, as the main window's boxes and the dialogs it
// fills show it: in the current language's own sentences (the system's text
// kept as it gives it), never the English of a lower layer's what().
#pragma once

#include <QString>
#include <exception>
#include <string>

#include "platform/PortBackend.h"
#include "shared/FileFault.h"

// A fault; file: the target a read-only fault names.
QString ShownQ(const TFileFault &fault, const std::string &file = {});
// A file or INI error in the language's words, any other exception's what().
QString ShownQ(const std::exception &e);
// Why the instrument's port cannot be had, in the language's words.
QString ShownQ(const TPortFault &fault);
// text, then the cause in parentheses; the system's own text, which comes in
// parentheses already, is not put in a second pair.
QString WithCauseQ(const QString &text, const QString &cause);
