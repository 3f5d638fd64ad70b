#pragma once
// One pass of the copier: every record of the program's own in the spool that
// the share lacks, or holds in another version, is copied into the share.
// The share is never listed, so a drop box the station may add to but not
// read (a folder of mode 0733) takes every record: each copy is written under
// a temporary name and renamed over the record's own name.
#include <string>

// The time one file may take, from its opening in the spool to its copy in
// the share. A share that takes longer ends the copier (SIGALRM), so that a
// share that hangs but lets its callers go leaves no copier behind; the files
// not yet copied wait for the next pass.
inline constexpr unsigned kFileSeconds = 10;

// True when the share holds every record of the spool. Nothing is taken from a
// spool that another account owns or may write to, and nothing while another
// copier works on the same spool.
bool CopyRecords(const std::string& spool, const std::string& share);
