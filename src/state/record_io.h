// Little-endian field access inside a record's bytes, and record-sized reads
// and writes on an open file. Strings are one length byte and then the text;
// reading caps the length at the field's maximum, writing cuts the text to it
// and leaves the bytes behind the text as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

uint8_t GetU8(const uint8_t* record, std::size_t offset);
uint16_t GetU16(const uint8_t* record, std::size_t offset);
uint32_t GetU32(const uint8_t* record, std::size_t offset);
void PutU8(uint8_t* record, std::size_t offset, uint8_t value);
void PutU16(uint8_t* record, std::size_t offset, uint16_t value);
void PutU32(uint8_t* record, std::size_t offset, uint32_t value);
// The length-prefixed string at offset, at most max_length characters.
std::string GetString(const uint8_t* record, std::size_t offset, std::size_t max_length);
// Writes text (cut to max_length) as a length-prefixed string at offset.
void PutString(uint8_t* record, std::size_t offset, std::size_t max_length, std::string_view text);
// A flag byte: only 1 counts as yes.
inline bool GetFlag(const uint8_t* record, std::size_t offset) { return record[offset] == 1; }
inline void PutFlag(uint8_t* record, std::size_t offset, bool yes) { record[offset] = yes ? 1 : 0; }

// Reads record `index` of `size` bytes from an open file. Returns the bytes read
// (size for a whole record, less at the end of the file), or -1 with errno set.
long ReadRecordAt(int fd, long index, std::size_t size, uint8_t* buffer);
// Writes record `index` of `size` bytes; true when all were written (else errno is set).
bool WriteRecordAt(int fd, long index, std::size_t size, const uint8_t* buffer);
