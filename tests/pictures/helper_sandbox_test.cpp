// Code smuggled into a decoder by a hostile picture: the helper, preloaded
// with a probe that plays such code, may still draw, and nothing else.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <linux/landlock.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class HelperSandbox : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kvarel-sandbox-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    folder_ = name;
    std::ofstream(folder_ / "secret") << "the operator's secret";
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (folder_ / "socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener_, 4), 0);
  }
  void TearDown() override {
    ::close(listener_);
    fs::remove_all(folder_);
  }

  // What the probe was allowed, by name; the helper's answer in answer.
  std::map<std::string, std::string> Probe(const char* format, const char* picture, std::string& answer) {
    const fs::path out = folder_ / "out";
    const fs::path err = folder_ / "err";
    const std::string command = "env -i HOME=/nonexistent KVAREL_PROBE_FOLDER=" + Quoted(folder_) +
                                " LD_PRELOAD=" + Quoted(KVAREL_SANDBOX_PROBE) + " " + Quoted(KVAREL_HELPER) + " " +
                                format + " 120 90 < " + Quoted(std::string(KVAREL_DEMO_DIR) + "/image/" + picture) +
                                " > " + Quoted(out) + " 2> " + Quoted(err);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    answer = ReadAll(out);
    std::map<std::string, std::string> allowed;
    std::istringstream lines(ReadAll(err));
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) allowed[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return allowed;
  }

  fs::path folder_;
  int listener_ = -1;
};

bool KernelConfinesPaths() {
  return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

TEST_F(HelperSandbox, AnExploitedDecoderCanOnlyDraw) {
  const struct {
    const char* format;
    const char* picture;
    const char* fonts;  // a metafile's text may read them; a raster decoder nothing
  } cases[] = {
      {"jpg", "fig3.jpg", "refused"},
      {"wmf", "fig5.wmf", "done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::string answer;
    std::map<std::string, std::string> allowed = Probe(c.format, c.picture, answer);
    ASSERT_EQ(allowed.size(), 9U) << "the probe did not run in the decoder";
    for (const char* what : {"write", "remove", "rename", "connect", "network", "fork", "exec"}) {
      EXPECT_EQ(allowed[what], "refused") << what;
    }
    // Outside the font folders only where the kernel confines paths; a raster
    // decoder opens nothing anywhere.
    if (std::string(c.fonts) == "refused" || KernelConfinesPaths()) {
      EXPECT_EQ(allowed["read"], "refused");
    }
    EXPECT_EQ(allowed["fonts"], c.fonts);
    EXPECT_TRUE(fs::exists(folder_ / "secret"));
    EXPECT_FALSE(fs::exists(folder_ / "written"));
    // And the picture is drawn all the same.
    ASSERT_GT(answer.size(), 16U);
    EXPECT_NE(answer.substr(0, 4), std::string(4, '\0'));
  }
}

}  // namespace
