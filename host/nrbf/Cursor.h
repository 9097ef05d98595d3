#pragma once
// Bounds-checked little-endian reading over the bytes of a stream. Every read checks the bytes
// that remain first, so a length in the input can never make the reader allocate or read past
// the end; running out names the record being read.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "host/nrbf/NrbfError.h"

namespace Vintrel::Host::Nrbf {

class Cursor {
public:
    Cursor(std::span<const std::uint8_t> bytes, std::string_view file)
        : bytes_(bytes), file_(file) {}

    std::size_t Offset() const { return pos_; }
    // The input at the current offset, for loops that check their own bounds; Skip moves past
    // what such a loop has read (at most Remaining() bytes).
    const std::uint8_t* Here() const { return bytes_.data() + pos_; }
    void Skip(std::size_t n) { pos_ += n; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }
    std::string_view File() const { return file_; }

    // What is being read, for the "end of data inside ..." message.
    void SetContext(std::string_view what) { context_ = what; }

    [[noreturn]] void Fail(std::size_t offset, std::string_view problem) const {
        throw NrbfError(file_, offset, problem);
    }

    void Need(std::size_t n) const {
        if (n > Remaining()) {
            EndOfData(n);
        }
    }

    // Running out is reported at the end of the data, with how much is missing.
    [[noreturn]] void EndOfData(std::size_t needed) const {
        const std::size_t missing = needed - Remaining();
        Fail(bytes_.size(), "end of data inside " + std::string(context_) + " (needs " +
                                std::to_string(missing) + " more byte" + (missing == 1 ? "" : "s") +
                                ")");
    }

    // The next byte without reading it; 0xFF (no record type) at the end.
    std::uint8_t Peek() const { return pos_ < bytes_.size() ? bytes_[pos_] : 0xFF; }

    std::uint8_t U8() {
        Need(1);
        return bytes_[pos_++];
    }

    template <typename T>
    T Raw() {
        Need(sizeof(T));
        T value;
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));  // little-endian host
        pos_ += sizeof(T);
        return value;
    }

    std::int32_t I32() { return Raw<std::int32_t>(); }

    std::string_view Bytes(std::size_t n) {
        Need(n);
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + pos_);
        pos_ += n;
        return {start, n};
    }

    // A length-prefixed string: the UTF-8 byte count in 7-bit groups, then the bytes.
    std::string_view LengthPrefixed() {
        if (pos_ < bytes_.size() && bytes_[pos_] < 0x80)  // one byte: up to 127
            return Bytes(bytes_[pos_++]);
        const std::size_t start = pos_;
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift == 35)
                Fail(start, "string length prefix longer than 5 bytes");
            const std::uint8_t b = U8();
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (shift == 28 && (b & 0x70) != 0)
                Fail(start, "string length prefix exceeds 2^31 - 1");
            if ((b & 0x80) == 0)
                break;
        }
        return Bytes(length);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::string_view file_;
    std::size_t pos_ = 0;
    std::string_view context_ = "the stream";
};

}  // namespace Vintrel::Host::Nrbf
