// One parallel-port backend per process, chosen by TRAVUNE_PORT:
// "ppdev" (default), "direct" (ioperm, needs root) or "sim" (the simulated
// instrument). Byte I/O reaches only the port that is claimed at the moment:
// anything else is dropped (writes) or reads as an idle bus (0xFF).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Why the ports cannot be used or a port cannot be claimed: a code and what it
// concerns. The missing-instrument dialog words it in the language; the log
// gets EnglishText.
struct TPortFault {
  enum TCode : uint8_t {
    pfNone,
    pfUnknownBackend,  // Name: what TRAVUNE_PORT named
    pfNeedsRoot,       // direct access without root
    pfNoDirectAccess,  // direct access on a processor without port I/O
    pfNoSuchPort,      // Name: "LPT<n>"
    pfAbsent,          // Name: the device
    pfNoPermission,    // Name: the device
    pfCannotOpen,      // Name: the device
    pfInUse,           // Name: the device or "LPT<n>"
    pfIopermFailed,    // Name: the port address
  };
  TCode Code = pfNone;
  std::string Name;
  int Errno = 0;  // the system's error, where it gave one: its text follows the sentence
  explicit operator bool() const { return Code != pfNone; }
};
// "<sentence>[: <the system's text>]" in English.
std::string EnglishText(const TPortFault &fault);

class TPortBackend {
public:
  virtual ~TPortBackend() = default;
  virtual std::string Name() const = 0;
  // Whether this process may use the ports at all; the reason in *why when not.
  virtual bool AccessAvailable(TPortFault *why) = 0;
  // I/O bases of LPT1..LPT3; 0 marks a port that does not exist.
  virtual std::array<int32_t, 3> DetectBases() = 0;
  // Exclusive claim of LPT lpt (1..3) whose I/O base is base. A busy or
  // absent port fails with the reason in *why. A previous claim is released.
  virtual bool Claim(int lpt, uint16_t base, TPortFault *why) = 0;
  virtual void Release() = 0;
  // LPT number claimed now, 0 when none.
  virtual int ClaimedPort() const = 0;
  virtual void Out(uint16_t address, uint8_t value) = 0;
  virtual uint8_t In(uint16_t address) = 0;
};

// Creates the backend named (empty: from TRAVUNE_PORT, default ppdev). An
// unknown name gives nullptr and the reason in *why.
std::unique_ptr<TPortBackend> CreatePortBackend(const std::string &name, TPortFault *why);

// The process-wide backend, created from the environment on first use.
TPortBackend &PortBackend();
// Replaces the process-wide backend (tests); nullptr re-reads the environment
// on next use.
void SetPortBackend(std::unique_ptr<TPortBackend> backend);
