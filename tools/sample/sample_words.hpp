#pragma once
// Portuguese content for a video-rental store of the 1990s, returned as
// Windows-1252 bytes ready for fixed text fields.
#include <string>

#include "sample_random.hpp"

namespace sample {

std::string personName(SplitMix64& rng);
std::string firstName(SplitMix64& rng);
std::string streetAddress(SplitMix64& rng);
std::string neighbourhood(SplitMix64& rng);
std::string city(SplitMix64& rng);
std::string phoneNumber(SplitMix64& rng);
std::string identityNumber(SplitMix64& rng);
std::string kinship(SplitMix64& rng);
std::string profession(SplitMix64& rng);
std::string tapeTitle(SplitMix64& rng);
std::string genre(SplitMix64& rng);
std::string tapeVersion(SplitMix64& rng);  // up to 5 characters: "LEG", "DUB", ...
std::string sealName(SplitMix64& rng);
std::string distributorName(SplitMix64& rng);
std::string contactName(SplitMix64& rng);
// A remark an operator would type into a free-text field.
std::string clientRemark(SplitMix64& rng);
std::string tapeRemark(SplitMix64& rng);
std::string distributorRemark(SplitMix64& rng);
std::string storeRemark(SplitMix64& rng);
// count decimal digits.
std::string digitText(SplitMix64& rng, int count);
// The Windows-1252 bytes of a UTF-8 text.
std::string codePage(const std::string& utf8);

}  // namespace sample
