#pragma once
// kvarel-share-copy --claim SHARE NAME CLAIM: the claim of the attempt whose
// record is NAME, written under CLAIM, for this station, made on the share
// as records/claims.h says; its answer on standard output.
#include <string>

// False when the share could not be written or NAME is no record's name.
bool ClaimOnShare(const std::string& share, const std::string& name, const std::string& claim);
