/*
 * Passes byte access, port detection and claims on to the process-wide backend. The three LPT
 * bases and the latest driver and claim faults are kept here as shared state. Claims look up their
 * base in those globals, so a detection changes which address a later claim uses.
 */
#include "driver/PortAccess.h"

#include <QtCore/QDebug>

#include "platform/Clock.h"
#include "platform/PortBackend.h"

int32_t Lpt1Base = 888;
int32_t Lpt2Base = 632;
int32_t Lpt3Base = 956;

namespace {
TPortFault gDriverFault;
TPortFault gClaimFault;
}  // namespace

void PortWriteByte(uint16_t port, uint8_t value) { PortBackend().Out(port, value); }
uint8_t PortReadByte(uint16_t port) { return PortBackend().In(port); }

void DetectParallelPorts() {
  auto bases = PortBackend().DetectBases();
  Lpt1Base = bases[0];
  Lpt2Base = bases[1];
  Lpt3Base = bases[2];
}

int LptNumberOf(const std::string &name) {
  if (name == "LPT1") return 1;
  if (name == "LPT2") return 2;
  if (name == "LPT3") return 3;
  return 0;
}

bool ClaimParallelPort(const std::string &name) {
  const int lpt = LptNumberOf(name);
  const int32_t bases[4] = {0, Lpt1Base, Lpt2Base, Lpt3Base};
  gClaimFault = {};
  // 0xFFFD is the highest base whose control register, at base + 2, still fits a 16-bit address.
  if (lpt == 0 || bases[lpt] <= 0 || bases[lpt] > 0xFFFD) {
    gClaimFault = {TPortFault::pfNoSuchPort, name};
    return false;
  }
  return PortBackend().Claim(lpt, static_cast<uint16_t>(bases[lpt]), &gClaimFault);
}

void ReleaseParallelPort() { PortBackend().Release(); }
const TPortFault &PortClaimFault() { return gClaimFault; }

bool ProbeParallelPort(uint16_t base, const std::string &name) {
  const int lpt = LptNumberOf(name);
  // Passes no fault record, so a failed probe leaves PortClaimFault as it was.
  if (lpt == 0 || !PortBackend().Claim(lpt, base, nullptr)) return false;
  PortWriteByte(base, 170);
  PortWriteByte(static_cast<uint16_t>(base + 2), 0);
  SystemClock().WaitMs(100);
  // The echo is kept in a variable so that the port is released whatever was read.
  const bool echo = PortReadByte(base) == 170;
  PortBackend().Release();
  return echo;
}

bool CheckPortDriver() {
  gDriverFault = {};
  if (PortBackend().AccessAvailable(&gDriverFault)) return true;
  qWarning("%s", EnglishText(gDriverFault).c_str());
  return false;
}

bool PortDriverPresent() { return PortBackend().AccessAvailable(nullptr); }
const TPortFault &PortDriverFault() { return gDriverFault; }
