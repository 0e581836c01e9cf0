/*
 * Moves integers and length-prefixed strings in and out of record bytes, and whole records to and
 * from a file by index. The field helpers do not check the offset against the record's size; the
 * caller must keep it inside.
 */
#include "state/record_io.h"

#include <cstring>

#include "platform/file_io.h"

uint8_t GetU8(const uint8_t* record, std::size_t offset) { return record[offset]; }

uint16_t GetU16(const uint8_t* record, std::size_t offset) {
  // The low byte comes first: 0x34, 0x12 gives 0x1234 = 4660.
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

uint32_t GetU32(const uint8_t* record, std::size_t offset) {
  // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 as an int
  // would reach the sign bit.
  return static_cast<uint32_t>(record[offset]) | (static_cast<uint32_t>(record[offset + 1]) << 8) |
         (static_cast<uint32_t>(record[offset + 2]) << 16) |
         (static_cast<uint32_t>(record[offset + 3]) << 24);
}

void PutU8(uint8_t* record, std::size_t offset, uint8_t value) { record[offset] = value; }

void PutU16(uint8_t* record, std::size_t offset, uint16_t value) {
  record[offset] = static_cast<uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* record, std::size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string GetString(const uint8_t* record, std::size_t offset, std::size_t max_length) {
  std::size_t length = record[offset];
  if (length > max_length) length = max_length;
  return std::string(reinterpret_cast<const char*>(record + offset + 1), length);
}

void PutString(uint8_t* record, std::size_t offset, std::size_t max_length, std::string_view text) {
  const std::size_t length = text.size() < max_length ? text.size() : max_length;
  // The length fits this byte only while max_length is at most 255.
  record[offset] = static_cast<uint8_t>(length);
  // An empty string_view may hold a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (length > 0) std::memcpy(record + offset + 1, text.data(), length);
}

long ReadRecordAt(int fd, long index, std::size_t size, uint8_t* buffer) {
  // Multiplies in 64 bits, as long has only 32 on some platforms.
  const int64_t start = static_cast<int64_t>(index) * static_cast<int64_t>(size);
  return static_cast<long>(plat::ReadAt(fd, start, buffer, size));
}

bool WriteRecordAt(int fd, long index, std::size_t size, const uint8_t* buffer) {
  const int64_t start = static_cast<int64_t>(index) * static_cast<int64_t>(size);
  return plat::WriteAllAt(fd, start, std::string_view(reinterpret_cast<const char*>(buffer), size));
}
