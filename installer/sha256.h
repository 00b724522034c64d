// SHA-256 (FIPS 180-4) of a stream of bytes, for the seal of the uninstall
// log: portable, with no C runtime call, so that the engine can use it.
#pragma once

#include <cstdint>

struct Sha256 {
  uint32_t state[8];
  uint64_t count;  // bytes added so far
  uint8_t block[64];
};

void StartSha256(Sha256* sha);
void AddToSha256(Sha256* sha, const void* bytes, uint32_t size);
// The digest as 64 lower-case hex digits and a zero, into hex.
void FinishSha256(Sha256* sha, char hex[65]);
