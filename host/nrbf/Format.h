/*
 * Holds the fixed names and numeric codes of the stream and contains no logic. The strings spell
 * type names in full, with the assembly of each type argument, and the enums give names to single
 * bytes. Both are part of the data format, so changing a character or a number changes what can be
 * read or written.
 */
#pragma once
// Constants of the stream format shared by the reader and the writer.

#include <cstdint>
#include <string_view>

namespace Vintrel::Host::Nrbf::Format {

// The long names below repeat this text for their type arguments, so the copies have to stay the
// same.
inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The outer brackets enclose the argument list and each inner pair encloses one argument with its
// assembly: first the String key, then the Object value.
inline constexpr std::string_view kDictionaryType =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kComparerType =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kPairType =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
// Equals kPairType with "[]" added at the end; the two have to change together.
inline constexpr std::string_view kPairArrayType =
    "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.Object, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]][]";
inline constexpr std::string_view kListType =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// The values are the bytes themselves, so members may be moved but not renumbered.
enum class RecordType : std::uint8_t {
    Header = 0x00,
    ClassWithId = 0x01,
    SystemClassWithMembers = 0x02,
    ClassWithMembers = 0x03,
    SystemClassWithMembersAndTypes = 0x04,
    ClassWithMembersAndTypes = 0x05,
    BinaryObjectString = 0x06,
    BinaryArray = 0x07,
    MemberPrimitiveTyped = 0x08,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    BinaryLibrary = 0x0C,
    ObjectNullMultiple256 = 0x0D,
    ObjectNullMultiple = 0x0E,
    ArraySinglePrimitive = 0x0F,
    ArraySingleObject = 0x10,
    ArraySingleString = 0x11,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Numbered apart from BinaryType: String is 18 here and 1 there. The code 4 has no member.
// Builder::Primitive turns all of these into values except Null and String, which it refuses.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

}  // namespace Vintrel::Host::Nrbf::Format
