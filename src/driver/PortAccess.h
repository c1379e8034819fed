// Byte access to the parallel ports and their discovery, on top of the
// process-wide port backend (ppdev, direct or sim).
#pragma once

#include "platform/PortBackend.h"
#include <cstdint>
#include <string>

// I/O bases of LPT1..LPT3; 0 marks a port that does not exist. Refreshed by
// DetectParallelPorts at every instrument search.
extern int32_t Lpt1Base;
extern int32_t Lpt2Base;
extern int32_t Lpt3Base;

void PortWriteByte(uint16_t port, uint8_t value);
uint8_t PortReadByte(uint16_t port);
// Refreshes Lpt1Base..Lpt3Base from the system.
void DetectParallelPorts();
// Whether a port of that name ("LPT1".."LPT3") exists and echoes 170 on its
// data lines at base; claims the port for the test and releases it again.
bool ProbeParallelPort(uint16_t base, const std::string &deviceName);
// Whether this process may use the ports. CheckPortDriver also keeps the
// reason for PortDriverFault (the caller shows it); PortDriverPresent
// says nothing.
bool CheckPortDriver();
bool PortDriverPresent();
const TPortFault &PortDriverFault();
// Exclusive claim of "LPT1".."LPT3" at the base of that port; false when it
// is absent or held by another program (reason in PortClaimFault).
bool ClaimParallelPort(const std::string &deviceName);
void ReleaseParallelPort();
const TPortFault &PortClaimFault();
// LPT number (1..3) of "LPT1".."LPT3", 0 for any other name.
int LptNumberOf(const std::string &deviceName);
