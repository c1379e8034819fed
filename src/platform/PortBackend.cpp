#include "platform/PortBackend.h"

#include <cstdlib>
#include <cstring>

#include "platform/DirectPort.h"
#include "platform/PpdevPort.h"
#include "platform/SimPort.h"

std::string EnglishText(const TPortFault &f) {
  std::string text;
  switch (f.Code) {
    // Returns at once, so no system text is added when there is no fault.
    case TPortFault::pfNone: return {};
    case TPortFault::pfUnknownBackend: text = "unknown port backend \"" + f.Name + "\" (TRAVUNE_PORT: ppdev, direct or sim)"; break;
    case TPortFault::pfNeedsRoot: text = "direct port access (TRAVUNE_PORT=direct) needs root privileges; use ppdev instead"; break;
    case TPortFault::pfNoDirectAccess: text = "direct port access is not available on this processor"; break;
    case TPortFault::pfNoSuchPort: text = "no such port " + f.Name; break;
    case TPortFault::pfAbsent: text = f.Name + " is absent (no parallel port or the ppdev module is not loaded)"; break;
    case TPortFault::pfNoPermission: text = "permission denied on " + f.Name + ": the user is not in the lp group"; break;
    case TPortFault::pfCannotOpen: text = "cannot open " + f.Name; break;
    case TPortFault::pfInUse: text = f.Name + " is in use by another program"; break;
    case TPortFault::pfIopermFailed: text = "ioperm for port " + f.Name + " failed"; break;
  }
  // For example, pfCannotOpen on /dev/parport0 with EIO gives "cannot open /dev/parport0:
  // Input/output error".
  return f.Errno ? text + ": " + std::strerror(f.Errno) : text;
}

std::unique_ptr<TPortBackend> CreatePortBackend(const std::string &name, TPortFault *why) {
  std::string n = name;
  // An explicit name wins over the environment; a variable that is set but empty counts as unset.
  if (n.empty()) {
    const char *env = std::getenv("TRAVUNE_PORT");
    n = env && *env ? env : "ppdev";
  }
  if (n == "ppdev") return std::make_unique<TPpdevPort>();
  if (n == "direct") return std::make_unique<TDirectPort>();
  if (n == "sim") return std::make_unique<TSimPort>(TSimConfig::FromEnvironment());
  if (why) *why = {TPortFault::pfUnknownBackend, n};
  return nullptr;
}

namespace {
std::unique_ptr<TPortBackend> gBackend;

// Stands in when TRAVUNE_PORT names no backend: no ports, no access.
class TNoPort final : public TPortBackend {
public:
  explicit TNoPort(TPortFault why) : why_(std::move(why)) {}
  std::string Name() const override { return "none"; }
  bool AccessAvailable(TPortFault *why) override { if (why) *why = why_; return false; }
  std::array<int32_t, 3> DetectBases() override { return {0, 0, 0}; }
  bool Claim(int, uint16_t, TPortFault *why) override { if (why) *why = why_; return false; }
  void Release() override {}
  int ClaimedPort() const override { return 0; }
  void Out(uint16_t, uint8_t) override {}
  uint8_t In(uint16_t) override { return 0xFF; }

private:
  TPortFault why_;
};
}  // namespace

TPortBackend &PortBackend() {
  if (!gBackend) {
    TPortFault why;
    gBackend = CreatePortBackend({}, &why);
    if (!gBackend) gBackend = std::make_unique<TNoPort>(why);
  }
  return *gBackend;
}

// The previous backend is destroyed here, so references obtained from PortBackend become invalid.
void SetPortBackend(std::unique_ptr<TPortBackend> backend) { gBackend = std::move(backend); }
