// record_end_probe SPOOL SHARE: the program's records from start to end as
// app/main.cpp keeps them, without the window, copied into SHARE by the copier
// found next to this program. Prints "finishing" when the window would have
// closed, then ends as the program does.
#include <iostream>

#include "records/keeping/record_keeping.h"
#include "records/keeping/share_copy.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // No settings file: records are kept, and the share is the one given.
  records::ReadResultsSettings("/nonexistent/Kvarel.ini");
  records::StartSharing(argv[1], argv[2]);
  std::cout << "finishing" << std::endl;
  records::FinishRecords();
  return 0;
}
