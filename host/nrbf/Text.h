#pragma once
// UTF-8 and UTF-16 helpers: the stream stores UTF-8, while the dump escapes and sorts by
// UTF-16 code units as .NET strings do.

#include <string>
#include <string_view>

#include "core/Utf8.h"

namespace Vintrel::Host::Nrbf {

// Decodes UTF-8 into UTF-16 code units; every ill-formed sequence becomes one U+FFFD per
// maximal invalid subpart, as .NET's decoder does.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Encodes UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8 (so a read-back string is unchanged).
using Text::IsValidUtf8;

// Ordinal order of the UTF-16 forms (String.CompareOrdinal); negative, zero or positive.
int CompareOrdinal(std::string_view a, std::string_view b);

// Appends the string as a JSON string in the dump's ASCII-only escaping.
void AppendJsonString(std::string& out, std::string_view utf8);
void AppendJsonString(std::string& out, std::u16string_view utf16);

}  // namespace Vintrel::Host::Nrbf
