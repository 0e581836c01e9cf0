#include "state/record_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

uint8_t GetU8(const uint8_t* record, std::size_t offset) { return record[offset]; }

uint16_t GetU16(const uint8_t* record, std::size_t offset) {
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

uint32_t GetU32(const uint8_t* record, std::size_t offset) {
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
  record[offset] = static_cast<uint8_t>(length);
  if (length > 0) std::memcpy(record + offset + 1, text.data(), length);
}

long ReadRecordAt(int fd, long index, std::size_t size, uint8_t* buffer) {
  const off_t start = static_cast<off_t>(index) * static_cast<off_t>(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, buffer + done, size - done, start + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

bool WriteRecordAt(int fd, long index, std::size_t size, const uint8_t* buffer) {
  const off_t start = static_cast<off_t>(index) * static_cast<off_t>(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, buffer + done, size - done, start + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}
