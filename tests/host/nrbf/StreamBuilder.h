/*
 * Appends raw bytes to one public vector through calls that return the builder, so a stream reads
 * as a chain of records. The larger record calls are made of the small ones, and nothing is
 * checked or completed: the caller picks the ids and writes a record's member values straight
 * after its layout, in member order. A broken stream is therefore as easy to write as a sound one.
 */
#pragma once
// Builds streams record by record, for inputs the peer reads (or refuses) that are not among
// the reference files: the variants of store-one.sav, and broken streams.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/nrbf/Format.h"

namespace Vintrel::Host::Nrbf::Testing {

class StreamBuilder {
public:
    StreamBuilder& Byte(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    StreamBuilder& I32(std::int32_t v) {
        // Low byte first. The shift is done on the unsigned value, so -4 gives FC FF FF FF.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i))));
        return *this;
    }
    StreamBuilder& Text(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The length goes out seven bits at a time, low group first, with the top bit set while
        // more follow: 200 gives C8 01. The body runs at least once, so an empty string still
        // writes its 0 byte.
        do {
            bytes.push_back(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n != 0);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& Header(std::int32_t root = 1) { return Byte(0).I32(root).I32(-1).I32(1).I32(0); }
    StreamBuilder& String(std::int32_t id, std::string_view s) {
        return Byte(0x06).I32(id).Text(s);
    }
    StreamBuilder& Ref(std::int32_t id) { return Byte(0x09).I32(id); }
    StreamBuilder& End() { return Byte(0x0B); }

    // A full class record; `library` 0 gives the System form (04), otherwise 05.
    struct Member {
        std::string_view name;
        Format::BinaryType type;
        std::string_view className = {};  // SystemClass/Class members
    };
    StreamBuilder& Class(std::int32_t id, std::string_view name, std::vector<Member> members,
                         std::int32_t library = 0) {
        Byte(library == 0 ? 0x04 : 0x05)
            .I32(id)
            .Text(name)
            .I32(static_cast<std::int32_t>(members.size()));
        // Names, type bytes and type details are three lists one after the other, hence three
        // passes. Primitive members are described as Int32, so their values must be written with
        // I32.
        for (const Member& m : members)
            Text(m.name);
        for (const Member& m : members)
            Byte(static_cast<std::uint8_t>(m.type));
        for (const Member& m : members) {
            if (m.type == Format::BinaryType::Primitive)
                Byte(static_cast<std::uint8_t>(Format::PrimitiveType::Int32));
            if (m.type == Format::BinaryType::SystemClass)
                Text(m.className);
            if (m.type == Format::BinaryType::Class)
                Text(m.className).I32(library);
        }
        if (library != 0)
            I32(library);
        return *this;
    }
    StreamBuilder& ClassWithId(std::int32_t id, std::int32_t layout) {
        return Byte(0x01).I32(id).I32(layout);
    }
    // Writes just the head of the array; the caller must follow it with `length` pair records.
    StreamBuilder& PairArray(std::int32_t id, std::int32_t length) {
        return Byte(0x07).I32(id).Byte(0).I32(1).I32(length).Byte(3).Text(Format::kPairType);
    }

    std::vector<std::uint8_t> bytes;
};

}  // namespace Vintrel::Host::Nrbf::Testing
