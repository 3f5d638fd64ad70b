// open_descriptors: prints the numbers of the files this process was started
// with, one line, and nothing else. A started program's own view, taken in a
// process that starts nothing: a shell listing /proc/$$/fd counts the pipes
// it holds while it starts the lister, and a lister counts the folder it reads.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>

int main() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return 1;
  const int own = ::dirfd(folder);
  bool first = true;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    if (std::atoi(entry->d_name) == own) continue;
    std::printf(first ? "%s" : " %s", entry->d_name);
    first = false;
  }
  std::printf("\n");
  ::closedir(folder);
  return 0;
}
