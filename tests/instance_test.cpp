/*
 * Exercises how one process owns a profile and others reach it, on real files in a throwaway
 * folder. An owner claims the profile, which writes a marker naming a folder under the runtime
 * folder; a client follows the marker, leaves a request there and waits for the owner to take it.
 * Tests that need both sides run the client in a thread and poll as the owner in the test's own
 * thread. The rest covers request limits, bounded reads, extra instances and the permissions of
 * the runtime folder.
 */
#include "src/instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened, so a missing marker shows up as a failed
// comparison with the id.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own tree, with the profile and the runtime folder side by side. The runtime
// folder is found through an environment variable, which belongs to the whole process, so these
// tests cannot run at the same time in threads of one process.
class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-instance-XXXXXX";
    root = mkdtemp(tmpl);
    // The mode is set explicitly afterwards because a new folder's mode depends on the umask, and
    // runtime_folder turns down a folder that is open to others.
    fs::create_directories(root / "runtime");
    ::chmod((root / "runtime").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    profile = root / "profile";
    fs::create_directories(profile);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(root);
  }
  void write_request(const InstanceMarker& m, const std::string& stem, const std::string& json) {
    // The stream is a temporary, so the file is complete and closed when the statement ends,
    // before the owner can be asked to take it.
    std::ofstream(fs::path(m.folder) / (stem + ".request")) << json;
  }
  // The owner's server, polled as the tick does until a request came (or
  // four seconds went by).
  static std::vector<Args> take_until_one(ProfileInstance& owner) {
    std::vector<Args> got;
    for (int i = 0; i < 400 && got.empty(); ++i) {
      got = take_open_requests(owner);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
  }
  fs::path root, profile;
};

TEST_F(InstanceTest, RequestLimits) {
  Request ok;
  ok.paths = {"/a/b.txt"};
  EXPECT_TRUE(validate_request(ok));
  struct Case {
    const char* what;
    // Each change is applied to a fresh copy of the valid request, so a refusal can come from that
    // change alone.
    std::function<void(Request&)> change;
  } bad[] = {
      {"relative path", [](Request& r) { r.paths = {"b.txt"}; }},
      {"too many paths", [](Request& r) { r.paths.assign(4097, "/a"); }},
      {"NUL in a path", [](Request& r) { r.paths = {std::string("/a\0b", 4)}; }},
      {"long message", [](Request& r) { r.plugin_message = std::string(2048, 'x'); }},
      {"message with astral chars", [](Request& r) { r.plugin_message = std::string(2046, 'x') + "\xF0\x9F\x98\x80"; }},
      {"long lang", [](Request& r) { r.lang = std::string(1025, 'l'); }},
      {"NUL in udl", [](Request& r) { r.udl = std::string("a\0", 2); }},
  };
  for (const auto& c : bad) {
    Request r = ok;
    c.change(r);
    auto v = validate_request(r);
    ASSERT_FALSE(v) << c.what;
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(v.text().pick(true).rfind(std::string(kInvalidRequest) + " ", 0), 0u) << c.what;
  }
  // A refused path is named, so that the sender can say which.
  Request relative = ok;
  relative.paths = {"/a", "b.txt"};
  EXPECT_EQ(validate_request(relative).text().pick(true), std::string(kInvalidRequest) + " b.txt: la ruta no es absoluta.");
  EXPECT_EQ(validate_request(relative).text().pick(false), validate_request(relative).text().pick(true));
  Request edge = ok;
  edge.paths.assign(4096, "/a");
  // The message is measured in UTF-16 units, where the emoji counts as two: 2045 + 2 = 2047
  // passes, while 2046 + 2 = 2048 above is refused. In UTF-8 bytes this accepted message is
  // already 2049 long.
  edge.plugin_message = std::string(2045, 'x') + "\xF0\x9F\x98\x80";
  edge.lang = std::string(1024, 'l');
  EXPECT_TRUE(validate_request(edge));
}

TEST_F(InstanceTest, RequestJsonIsStrict) {
  Request r;
  // Odd names travel as they are: bytes that are not UTF-8, a line feed, a
  // leading "-", a long name.
  r.paths = {"/a/b.txt", "/a/b\xff.txt", "/a/line\nfeed", "/a/-n5", "/a/" + std::string(255, 'x')};
  EXPECT_TRUE(validate_request(r));
  r.line = 3;
  auto json = write_json_text(r);
  ASSERT_TRUE(json);
  auto back = read_json_text<Request>(*json);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(back.value(), r);
  // The "session" key is missing here. The flags have no default when read, and an unknown key, as
  // in the next case, is refused as well; only "line" and the other optional fields may be left
  // out.
  EXPECT_FALSE(read_json_text<Request>(R"({"paths":[],"readonly":false,"monitor":false,"workspace":false})"));
  EXPECT_FALSE(read_json_text<Request>(
      R"({"paths":[],"readonly":false,"monitor":false,"workspace":false,"session":false,"extra":1})"));
  EXPECT_TRUE(read_json_text<Request>(R"({"paths":[],"readonly":false,"monitor":false,"workspace":false,"session":false})"));
}

TEST_F(InstanceTest, MarkerIsReleasedOnlyWhileItIsStillOurs) {
  auto m = claim_instance(profile.string());
  ASSERT_TRUE(m) << m.text().en;
  // The marker holds the bare id, with no line feed after it.
  EXPECT_EQ(slurp(profile / ".pellucor-instance"), m->id);
  EXPECT_EQ(m->id.size(), std::string("pellucor-open-").size() + 32);
  EXPECT_TRUE(fs::is_directory(m->folder));
  release_instance_marker(*m);
  EXPECT_FALSE(fs::exists(profile / ".pellucor-instance"));
  EXPECT_FALSE(fs::exists(m->folder));

  auto a = claim_instance(profile.string());
  auto b = claim_instance(profile.string());  // replaces the marker
  ASSERT_TRUE(a && b);
  // By now the marker names b, so releasing a must leave it alone. Removing it without comparing
  // ids would cut clients off from the newer owner.
  release_instance_marker(*a);
  EXPECT_EQ(slurp(profile / ".pellucor-instance"), b->id);
  release_instance_marker(*b);
}

TEST_F(InstanceTest, BoundedReadsRefuseLinksFoldersAndLargeFiles) {
  std::ofstream(root / "small") << "12345";
  // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
  EXPECT_EQ(*read_bounded_file((root / "small").string(), 5), "12345");
  EXPECT_EQ(read_bounded_file((root / "small").string(), 4).text().pick(true), kInvalidRequest);
  fs::create_symlink(root / "small", root / "link");
  // The target is small enough to be read, so the refusal is for the link itself.
  EXPECT_EQ(read_bounded_file((root / "link").string(), 100).text().pick(true), kInvalidRequest);
  EXPECT_EQ(read_bounded_file(root.string(), 100).text().pick(true), kInvalidRequest);
  ::mkfifo((root / "fifo").c_str(), 0600);
  // A plain blocking open of a FIFO without a writer would wait forever, so a regression here may
  // show as a hanging test instead of a failed one.
  EXPECT_EQ(read_bounded_file((root / "fifo").string(), 100).text().pick(true), kInvalidRequest);
  EXPECT_FALSE(read_bounded_file((root / "missing").string(), 100));
}

TEST_F(InstanceTest, ServerTakesSixteenPerCallAndPassesOverBadRequests) {
  ProfileInstance owner;
  auto m = claim_instance(profile.string());
  ASSERT_TRUE(m);
  // The marker moves into the instance, and from here on it is the instance that releases it.
  owner.marker = std::move(*m);
  const InstanceMarker& mine = *owner.marker;
  const std::string good = R"({"paths":["/x.txt"],"readonly":true,"monitor":false,"workspace":false,"session":false,"line":4})";
  // Bad files first: they must not hold the good ones back.
  for (int i = 0; i < 20; ++i) {
    // 32 digits and the closing NUL.
    char stem[33];
    snprintf(stem, sizeof stem, "%032x", 0xbad0000 + i);
    write_request(mine, stem, R"({"paths":["/x"],"readonly":false})");
  }
  write_request(mine, std::string(31, 'a'), good);                                 // 31-digit stem
  write_request(mine, std::string(32, 'g'), good);                                 // not hexadecimal
  write_request(mine, std::string(32, 'c'), R"({"paths":["rel"],"readonly":false,"monitor":false,"workspace":false,"session":false})");
  for (int i = 0; i < 17; ++i) {
    char stem[33];
    // These stems are in upper case and the one made of "d" further down is in lower case; both
    // are taken as hexadecimal.
    snprintf(stem, sizeof stem, "%032X", 0x600d0000 + i);
    write_request(mine, stem, good);
  }
  auto first = take_open_requests(owner);
  auto second = take_open_requests(owner);
  auto third = take_open_requests(owner);
  // 17 good requests at 16 per call come as 16, 1 and 0. The refused ones do not count towards the
  // sixteen.
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_TRUE(third.empty());
  EXPECT_EQ(first[0].paths, (std::vector<std::string>{"/x.txt"}));
  EXPECT_TRUE(first[0].read_only);
  EXPECT_EQ(first[0].line, 4u);
  size_t accepted = 0, left = 0;
  for (const auto& e : fs::directory_iterator(mine.folder)) {
    if (e.path().extension() == ".accepted") ++accepted;
    if (e.path().extension() == ".request") ++left;
  }
  EXPECT_EQ(accepted, 17u);
  // 20 without all their fields, the two with odd stems, and the one with a relative path.
  EXPECT_EQ(left, 23u);  // the bad ones stay, never answered
  // Once older than a minute, a refused request has no sender waiting: it
  // goes, and a good one of the same age is still taken.
  const auto old = fs::file_time_type::clock::now() - std::chrono::seconds(kRefusedRequestSeconds + 5);
  for (const auto& e : fs::directory_iterator(mine.folder))
    if (e.path().extension() == ".request") fs::last_write_time(e.path(), old);
  write_request(mine, std::string(32, 'd'), good);
  // The time is set after the write, since writing would make the file new again.
  fs::last_write_time(fs::path(mine.folder) / (std::string(32, 'd') + ".request"), old);
  EXPECT_EQ(take_open_requests(owner).size(), 1u);
  left = 0;
  for (const auto& e : fs::directory_iterator(mine.folder))
    if (e.path().extension() == ".request") ++left;
  // The 20 incomplete requests and the relative one had proper names and were removed for their
  // age; the 31-digit stem and the "g" stem stay however old they are.
  EXPECT_EQ(left, 2u);  // the two whose names are not of requests are left alone
}

TEST_F(InstanceTest, ClientHandsItsPathsToTheOwner) {
  ProfileInstance owner;
  auto m = claim_instance(profile.string());
  ASSERT_TRUE(m);
  owner.marker = std::move(*m);
  std::ofstream(root / "a.txt") << "a";
  std::ofstream(root / "b\xff.txt") << "b";  // a name that is not UTF-8 reaches the owner as its bytes
  Args args;
  args.paths = {(root / "a.txt").string(), (root / "b\xff.txt").string()};
  args.lang = "python";
  args.plugin_message = "hola";  // dropped: no plug-in has announced itself
  Status sent;
  // Sending blocks until the owner answers, so it needs a thread of its own while this one plays
  // the owner.
  std::thread client([&] { sent = send_open_request(profile.string(), args); });
  const std::vector<Args> got = take_until_one(owner);
  // Joining comes first for three reasons: sent is written by the thread, the client clears the
  // answer away before it returns, and a failing ASSERT leaves the test, where destroying a thread
  // not yet joined would end the process.
  client.join();
  EXPECT_TRUE(sent) << (sent ? "" : sent.text().en);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].paths, args.paths);
  EXPECT_EQ(got[0].lang, "python");
  EXPECT_FALSE(got[0].plugin_message);
  // The answer was taken away by the client: the folder holds its lock alone.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(owner.marker->folder)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"instance.lock"});
}

// The marker still names the folder of a window that was killed (its lock
// is free) while the next owner starts: the request waits for that owner
// instead of going into the dead window's folder, which the owner removes.
TEST_F(InstanceTest, ClientWaitsForTheNextOwnerPastAKilledWindowsFolder) {
  const std::string dead = "pellucor-open-" + std::string(32, 'd');
  fs::create_directories(root / "runtime" / dead);
  // The file exists but nobody holds a lock on it, which is what a killed process leaves behind.
  std::ofstream(root / "runtime" / dead / "instance.lock");
  std::ofstream(profile / ".pellucor-instance") << dead;
  std::ofstream(root / "a.txt") << "a";
  Args args;
  args.paths = {(root / "a.txt").string()};
  Status sent;
  std::thread client([&] { sent = send_open_request(profile.string(), args); });
  // Gives the client time to meet the dead folder before a new owner replaces the marker; without
  // the pause it might see only the new one.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ProfileInstance owner;
  auto m = claim_instance(profile.string());
  ASSERT_TRUE(m);
  owner.marker = std::move(*m);
  // Claiming the profile clears away the folder that the old marker named.
  EXPECT_FALSE(fs::exists(root / "runtime" / dead));
  const std::vector<Args> got = take_until_one(owner);
  client.join();
  EXPECT_TRUE(sent) << (sent ? "" : sent.text().en);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].paths, args.paths);
}

TEST_F(InstanceTest, ClientGivesUpWhenNoOwnerAppears) {
  Args args;
  // No thread is needed, as nobody will answer: the call returns by itself once it stops waiting.
  auto r = send_open_request(profile.string(), args);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.text().pick(true), kNoAnswer);
  // The id has the right prefix and length, but a line feed follows it. That is reported as
  // invalid, not as an owner who fails to answer.
  std::ofstream(profile / ".pellucor-instance") << "pellucor-open-" << std::string(32, 'a') << "\n";
  EXPECT_EQ(send_open_request(profile.string(), args).text().pick(true), kInvalidRequest);
}

TEST_F(InstanceTest, ExtraInstanceCopiesXmlFoldersAndIsRemovedAtClose) {
  fs::create_directories(profile / "functionList");
  fs::create_directories(profile / "userDefineLangs" / "nested");
  // The extension is matched without regard to case, so this file is copied. Other extensions and
  // subfolders are left behind.
  std::ofstream(profile / "functionList" / "c.XML") << "<x/>";
  std::ofstream(profile / "functionList" / "notes.txt") << "no";
  std::ofstream(profile / "userDefineLangs" / "mine.xml") << "<y/>";
  Settings s;
  s.spanish = false;
  fs::path temp;
  {
    auto extra = start_extra_instance(profile.string(), s);
    ASSERT_TRUE(extra) << extra.text().en;
    temp = extra->folder;
    EXPECT_EQ(temp.filename().string().rfind("pellucor-extra-", 0), 0u);
    EXPECT_FALSE(extra->loaded.spanish);
    // An extra instance owns no marker, so clients cannot find it and their requests keep going to
    // the owner.
    EXPECT_FALSE(extra->marker);
    EXPECT_TRUE(fs::exists(temp / "functionList" / "c.XML"));
    EXPECT_FALSE(fs::exists(temp / "functionList" / "notes.txt"));
    EXPECT_TRUE(fs::exists(temp / "userDefineLangs" / "mine.xml"));
    EXPECT_FALSE(fs::exists(temp / "userDefineLangs" / "nested"));
  }
  EXPECT_FALSE(fs::exists(temp));
}

TEST_F(InstanceTest, SettlementOwnsOrRunsExtraWhenBusy) {
  Args args;
  args.profile_folder = profile.string();
  Settlement first = settle_profile_instance(args);
  ASSERT_TRUE(std::holds_alternative<ProfileInstance>(first));
  auto& owner = std::get<ProfileInstance>(first);
  EXPECT_TRUE(owner.marker);
  EXPECT_TRUE(fs::exists(profile / ".pellucor-instance"));

  Args multi = args;
  multi.multi_inst = true;
  Settlement second = settle_profile_instance(multi);
  ASSERT_TRUE(std::holds_alternative<ProfileInstance>(second));
  EXPECT_TRUE(std::get<ProfileInstance>(second).temp_folder);
  // The settlement writes to the arguments it is given: an extra instance runs without a session.
  EXPECT_TRUE(multi.no_session);
  // The extra instance never touches the owner's marker.
  EXPECT_EQ(slurp(profile / ".pellucor-instance"), owner.marker->id);

  // Moving the instance keeps exactly one owner of the marker.
  ProfileInstance moved = std::move(owner);
  // The moved-from instance has nothing left to release, so closing it must not remove the marker
  // that moved now holds.
  owner.close();
  EXPECT_TRUE(fs::exists(profile / ".pellucor-instance"));
  moved.close();
  EXPECT_FALSE(fs::exists(profile / ".pellucor-instance"));
}

TEST_F(InstanceTest, RuntimeFolderOfOthersIsRefused) {
  ::chmod((root / "runtime").c_str(), 0777);
  // Set only for this test, which also unsets it at the end because TearDown clears just the
  // runtime variable.
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  fs::create_directories(root / "tmp");
  auto f = runtime_folder();  // falls back to a private folder under TMPDIR
  ASSERT_TRUE(f);
  EXPECT_EQ(fs::path(*f).parent_path(), root / "tmp");
  struct stat st;
  ASSERT_EQ(::stat(f->c_str(), &st), 0);
  // Only the permission bits are compared; st_mode also carries the file type.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(f->c_str(), 0755);
  // The fallback folder now exists but others can read it. It is refused and not repaired, and
  // with both places turned down the call fails.
  EXPECT_FALSE(runtime_folder());
  unsetenv("TMPDIR");
}

}  // namespace
}  // namespace pellucor
