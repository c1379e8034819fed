// Why a file could not be read or written, as a code and the values its
// sentence names. A box takes the sentence from the language (the own texts,
// see files/FileTexts.h); the peers of `--send` and stderr get the fixed
// English of EnglishText, which they have always had.
#pragma once

#include <cstdint>
#include <string>

enum class TFileFaultCode : uint8_t {
  None,
  System,         // Errno: the system's own text stays as it gives it
  NotRegular,     // a FIFO, a directory or a device in the file's place
  TooLarge,       // Size bytes where the file's kind holds at most Max
  GrewTooLarge,   // grew past Max while it was read
  ReadOnly,       // the user made the target read-only
  EncoderFailed,  // Detail: the image type; Library: the encoder's own text, if any
  NoImageType,    // no image encoder for the file's extension
  Link,           // a symbolic link where a file is to be read or written: never followed
};

struct TFileFault {
  TFileFaultCode Code = TFileFaultCode::None;
  int Errno = 0;
  std::uint64_t Size = 0, Max = 0;
  std::string Detail, Library;

  static TFileFault FromErrno(int err) {
    TFileFault f;
    f.Code = TFileFaultCode::System;
    f.Errno = err;
    return f;
  }
  static TFileFault Of(TFileFaultCode code) {
    TFileFault f;
    f.Code = code;
    return f;
  }
  explicit operator bool() const { return Code != TFileFaultCode::None; }
};

// The fault in the fixed English of the protocol and the logs: "not a regular
// file", "too large (N bytes; ...)", the system's text. A read-only target
// needs its name: "<file> is read only".
std::string EnglishText(const TFileFault &fault, const std::string &file = {});

// A file's problem said twice: in the language, for the user's box, and in
// the fixed English of the answer to a peer (what that answer always was).
// Never the same text twice: a sentence of the texts is worded both ways by
// ProblemOf (files/FileTexts.h).
struct TFileProblem {
  std::string Shown, Answer;
  bool empty() const { return Shown.empty() && Answer.empty(); }
};
