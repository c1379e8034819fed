#include "platform/PortBackend.h"

#include <cstdlib>

#include "platform/DirectPort.h"
#include "platform/PpdevPort.h"
#include "platform/SimPort.h"

std::unique_ptr<TPortBackend> CreatePortBackend(const std::string &name, std::string *why) {
  std::string n = name;
  if (n.empty()) {
    const char *env = std::getenv("TRAVUNE_PORT");
    n = env && *env ? env : "ppdev";
  }
  if (n == "ppdev") return std::make_unique<TPpdevPort>();
  if (n == "direct") return std::make_unique<TDirectPort>();
  if (n == "sim") return std::make_unique<TSimPort>(TSimConfig::FromEnvironment());
  if (why) *why = "unknown port backend \"" + n + "\" (TRAVUNE_PORT: ppdev, direct or sim)";
  return nullptr;
}

namespace {
std::unique_ptr<TPortBackend> gBackend;

// Stands in when TRAVUNE_PORT names no backend: no ports, no access.
class TNoPort final : public TPortBackend {
public:
  explicit TNoPort(std::string why) : why_(std::move(why)) {}
  std::string Name() const override { return "none"; }
  bool AccessAvailable(std::string *why) override { if (why) *why = why_; return false; }
  std::array<int32_t, 3> DetectBases() override { return {0, 0, 0}; }
  bool Claim(int, uint16_t, std::string *why) override { if (why) *why = why_; return false; }
  void Release() override {}
  int ClaimedPort() const override { return 0; }
  void Out(uint16_t, uint8_t) override {}
  uint8_t In(uint16_t) override { return 0xFF; }

private:
  std::string why_;
};
}  // namespace

TPortBackend &PortBackend() {
  if (!gBackend) {
    std::string why;
    gBackend = CreatePortBackend({}, &why);
    if (!gBackend) gBackend = std::make_unique<TNoPort>(why);
  }
  return *gBackend;
}

void SetPortBackend(std::unique_ptr<TPortBackend> backend) { gBackend = std::move(backend); }
