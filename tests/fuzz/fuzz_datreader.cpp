// The DAT readers (binary, ASCII, both older forms) on any bytes, with the
// record length, channel count and signal masks taken from the input.
#include "FuzzSupport.h"
#include "files/DatReader.h"
#include "files/DatWriter.h"
#include "files/FileTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t form = TakeByte(data, size);
  const uint8_t lo = TakeByte(data, size), hi = TakeByte(data, size);
  const uint8_t masks = TakeByte(data, size);
  TDatReadRequest req;
  req.nChannels = (form >> 1) % 3 == 0 ? 1 : (form >> 1) % 3 == 1 ? 2 : 4;
  req.lFileRecordLength = lo | (hi << 8);
  req.lRecordLength = req.lFileRecordLength - (form >> 3) % 4;
  req.ChannelMask = masks & 15;
  req.ReferenceMask = masks >> 4;
  for (auto &s : req.Scaling.Signals) s = {8.0L, 1.0L, 0.0L};
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  try {
    if (form & 1)
      (void)ParseBinaryDat(bytes, req);
    else
      (void)ParseAsciiDat(bytes, req, DefaultFileTexts());
  } catch (const EDataFileError &) {
  }
  return 0;
}
