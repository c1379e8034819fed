/*
 * Reaches the parallel port through the kernel's ppdev devices. Claim opens and claims a device
 * and stores its descriptor, LPT number and base; Out and In then turn addresses relative to that
 * base into ioctl calls. Release gives the device back and resets the three fields, which makes
 * further I/O do nothing.
 */
#include "platform/PpdevPort.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <linux/parport.h>
#include <linux/ppdev.h>

TPpdevPort::TPpdevPort(std::string procRoot, std::string devPrefix)
    : procRoot_(std::move(procRoot)), devPrefix_(std::move(devPrefix)) {}

TPpdevPort::~TPpdevPort() { Release(); }

bool TPpdevPort::AccessAvailable(TPortFault *) { return true; }

std::array<int32_t, 3> TPpdevPort::DetectBases() {
  std::array<int32_t, 3> bases{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    std::ifstream f(procRoot_ + "/parport" + std::to_string(i) + "/base-addr");
    long base = 0;
    // A missing or unreadable file leaves 0. The upper limit keeps base + 2, the control register,
    // within 16 bits.
    if (f >> base && base > 0 && base <= 0xFFFD) bases[i] = static_cast<int32_t>(base);
  }
  return bases;
}

int TPpdevPort::OpenExclusive(const std::string &device, TPortFault *why) {
  int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, since building the fault's string could change errno.
    int e = errno;
    if (why) {
      if (e == ENOENT || e == ENODEV || e == ENXIO)
        *why = {TPortFault::pfAbsent, device};
      else if (e == EACCES || e == EPERM)
        *why = {TPortFault::pfNoPermission, device};
      else
        *why = {TPortFault::pfCannotOpen, device, e};
    }
    return -1;
  }
  // Exclusive use has to be requested before the claim. On success the open descriptor belongs to
  // the caller.
  if (::ioctl(fd, PPEXCL) != 0 || ::ioctl(fd, PPCLAIM) != 0) {
    if (why) *why = {TPortFault::pfInUse, device, errno};
    ::close(fd);
    return -1;
  }
  return fd;
}

bool TPpdevPort::DeviceFree(const std::string &device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // Here errno tells a busy port from one that cannot be opened at all; the latter counts as free.
  if (fd < 0) return errno != EBUSY && errno != EAGAIN;
  // Exclusive registration fails at once while another driver holds the
  // port, and after it the claim cannot block.
  bool free = true;
  if (::ioctl(fd, PPEXCL) != 0) {
    free = errno != EBUSY && errno != EAGAIN;
  } else if (::ioctl(fd, PPCLAIM) == 0) {
    ::ioctl(fd, PPRELEASE);
  } else {
    free = errno != EBUSY && errno != EAGAIN;
  }
  ::close(fd);
  return free;
}

bool TPpdevPort::Claim(int lpt, uint16_t base, TPortFault *why) {
  Release();
  if (lpt < 1 || lpt > 3) {
    if (why) *why = {TPortFault::pfNoSuchPort, "LPT" + std::to_string(lpt)};
    return false;
  }
  // Devices count from 0, so LPT1 is /dev/parport0.
  int fd = OpenExclusive(devPrefix_ + std::to_string(lpt - 1), why);
  if (fd < 0) return false;
  fd_ = fd;
  lpt_ = lpt;
  base_ = base;
  return true;
}

void TPpdevPort::Release() {
  // The check makes repeated calls harmless, as when Claim releases a port that was never taken.
  if (fd_ >= 0) {
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
  }
  fd_ = -1;
  lpt_ = 0;
  base_ = 0;
}

void TPpdevPort::Out(uint16_t address, uint8_t value) {
  // The sum is computed as int and cannot wrap. Writes to base + 1, the status register, pass this
  // check but are dropped below.
  if (fd_ < 0 || address < base_ || address > base_ + 2) return;
  unsigned char v = value;
  if (address == base_) ::ioctl(fd_, PPWDATA, &v);
  else if (address == base_ + 2) ::ioctl(fd_, PPWCONTROL, &v);
}

uint8_t TPpdevPort::In(uint16_t address) {
  if (fd_ < 0 || address < base_ || address > base_ + 2) return 0xFF;
  // Preset to the idle value, which is what the caller gets if the ioctl fails.
  unsigned char v = 0xFF;
  if (address == base_) ::ioctl(fd_, PPRDATA, &v);
  else if (address == base_ + 1) ::ioctl(fd_, PPRSTATUS, &v);
  else ::ioctl(fd_, PPRCONTROL, &v);
  return v;
}
