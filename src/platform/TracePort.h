// A backend that records every port operation and passes it on (tests).
#pragma once

#include <memory>
#include <vector>

#include "platform/PortBackend.h"

// Passes each call on to a wrapped backend and, while recording is on, logs port writes and reads
// in call order, so that a test can compare traces.
struct TPortOp {
  bool Write;
  uint16_t Address;
  uint8_t Value;
  bool operator==(const TPortOp &) const = default;
};

class TTracePort final : public TPortBackend {
public:
  // Takes ownership; inner must not be null, as the methods use it unchecked.
  explicit TTracePort(std::unique_ptr<TPortBackend> inner) : inner_(std::move(inner)) {}
  std::string Name() const override { return inner_->Name(); }
  bool AccessAvailable(TPortFault *why) override { return inner_->AccessAvailable(why); }
  std::array<int32_t, 3> DetectBases() override { return inner_->DetectBases(); }
  bool Claim(int lpt, uint16_t base, TPortFault *why) override { return inner_->Claim(lpt, base, why); }
  void Release() override { inner_->Release(); }
  int ClaimedPort() const override { return inner_->ClaimedPort(); }
  void Out(uint16_t a, uint8_t v) override {
    if (recording) trace.push_back({true, a, v});
    inner_->Out(a, v);
  }
  uint8_t In(uint16_t a) override {
    // The read comes first because its result is part of the entry.
    uint8_t v = inner_->In(a);
    if (recording) trace.push_back({false, a, v});
    return v;
  }
  TPortBackend &Inner() { return *inner_; }

  bool recording = true;
  // Grows until the caller clears it; claiming and releasing add no entry.
  std::vector<TPortOp> trace;

private:
  std::unique_ptr<TPortBackend> inner_;
};
