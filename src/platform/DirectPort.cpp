/*
 * Drives a parallel port with processor port instructions, on top of the ppdev claim inherited
 * from the base class. Claim takes the kernel device first where it can, then asks for the I/O
 * permission; Release undoes both in reverse order.
 */
#include "platform/DirectPort.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TRAVUNE_HAVE_IOPERM 1
#endif

TDirectPort::~TDirectPort() { TDirectPort::Release(); }

bool TDirectPort::AccessAvailable(TPortFault *why) {
#ifdef TRAVUNE_HAVE_IOPERM
  if (::geteuid() != 0) {
    if (why) *why = {TPortFault::pfNeedsRoot};
    return false;
  }
  return true;
#else
  if (why) *why = {TPortFault::pfNoDirectAccess};
  return false;
#endif
}

bool TDirectPort::Claim(int lpt, uint16_t base, TPortFault *why) {
  Release();
  if (!AccessAvailable(why)) return false;
#ifdef TRAVUNE_HAVE_IOPERM
  if (lpt < 1 || lpt > 3 || base == 0) {
    if (why) *why = {TPortFault::pfNoSuchPort, "LPT" + std::to_string(lpt)};
    return false;
  }
  // Keep the kernel's own users off the port when it has a device.
  TPortFault ppwhy;
  // Only a busy port stops the claim. Other failures, such as an absent device, are accepted,
  // since direct access does not need the device.
  if (!TPpdevPort::Claim(lpt, base, &ppwhy) && ppwhy.Code == TPortFault::pfInUse) {
    if (why) *why = ppwhy;
    return false;
  }
  if (::ioperm(base, 3, 1) != 0) {
    if (why) *why = {TPortFault::pfIopermFailed, std::to_string(base), errno};
    TPpdevPort::Release();
    return false;
  }
  // Set last, because TPpdevPort::Claim calls the virtual Release, which zeroes both fields.
  directLpt_ = lpt;
  directBase_ = base;
  return true;
#else
  (void)lpt; (void)base;
  return false;
#endif
}

void TDirectPort::Release() {
#ifdef TRAVUNE_HAVE_IOPERM
  // Needs the base address, so it comes before the fields are cleared.
  if (directLpt_) ::ioperm(directBase_, 3, 0);
#endif
  directLpt_ = 0;
  directBase_ = 0;
  TPpdevPort::Release();
}

void TDirectPort::Out(uint16_t address, uint8_t value) {
#ifdef TRAVUNE_HAVE_IOPERM
  if (directLpt_ && address >= directBase_ && address <= directBase_ + 2) ::outb(value, address);
#else
  (void)address; (void)value;
#endif
}

uint8_t TDirectPort::In(uint16_t address) {
#ifdef TRAVUNE_HAVE_IOPERM
  if (directLpt_ && address >= directBase_ && address <= directBase_ + 2) return ::inb(address);
#else
  (void)address;
#endif
  return 0xFF;
}
