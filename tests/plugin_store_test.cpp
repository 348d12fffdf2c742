// The plug-in store with a digest table made for the test, and the export
// reader of PE32+ images built here from bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "src/file_io.h"
#include "src/pe_exports.h"
#include "src/plugin_host.h"
#include "src/plugin_store.h"

using namespace pellucor;
namespace fs = std::filesystem;

namespace {

// Checks that plug-in copies are installed, verified, removed and loaded only when their bytes
// match a digest table, and that PE export names are read within bounds. dll_bytes gives each slot
// its own short text as its DLL, and test_digests hashes those texts into the table the fixture
// hands to the store. Sources are written beside the profile folder, not in it, so tree() shows
// only what happened to the profile. PeImage builds images in memory for the export reader; one
// load test also enters digests of such images in its table, to get past the digest check and
// reach the export check.
std::string dll_bytes(int slot) { return "MZ test plug-in of slot " + std::to_string(slot) + std::string(300, 'x'); }

// Entry s is the hex SHA-256 of dll_bytes(s). The slot number is part of those bytes, so the
// digests differ and a DLL meant for one slot does not match another.
PluginDigests test_digests() {
  PluginDigests d;
  for (int s = 0; s < kPluginSlots; ++s) d[s] = sha256_hex(sha256_of_bytes(dll_bytes(s)));
  return d;
}

class PluginStore : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time apart, while tests within one
  // process reuse the same path. Hence the removal first: what an interrupted run left behind must
  // not show up in tree().
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pellucor-store-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "profile");
    profile_ = (dir_ / "profile").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes the bytes the table accepts for the slot and returns the path. The temporary stream
  // closes at the end of its statement, so the file is complete before the caller opens it. A
  // second call with the same name overwrites the first file.
  std::string source(int slot, const std::string& name = "chosen.dll") {
    std::ofstream(dir_ / name, std::ios::binary) << dll_bytes(slot);
    return (dir_ / name).string();
  }
  // Every entry under the profile with its content, to compare states.
  std::vector<std::string> tree() const {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir_ / "profile"); it != fs::recursive_directory_iterator(); ++it) {
      // fs::relative resolves links on both sides, so a link is listed under its target's path: a
      // folder link to the sibling folder "elsewhere" gives "../elsewhere -> link".
      std::string line = fs::relative(it->path(), dir_ / "profile").string();
      // The link test has to come first, because is_regular_file follows links and would report a
      // link to a file as the file itself.
      if (it->is_symlink()) line += " -> link";
      else if (it->is_regular_file()) line += " = " + read_whole_file(it->path().string()).value();
      out.push_back(line);
    }
    // Directory iteration has no defined order; without sorting, two equal trees could compare as
    // different.
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_;
  std::string profile_;
  PluginDigests digests_ = test_digests();
};

TEST_F(PluginStore, DigestTableOfTheDataFolderIsRead) {
  for (const std::string& d : expected_plugin_digests()) EXPECT_EQ(d.size(), 64u);
  // One slot alone is not a table: the other two digests are missing.
  EXPECT_FALSE(parse_plugin_digests("mimeTools " + std::string(64, 'a')));
  // Comment lines and blank lines are skipped. The third name line fills index 2, which the check
  // below reads back.
  std::string good = "# c\nmimeTools " + std::string(64, 'a') + "\nZidConverter " + std::string(64, 'b') +
                     "\n\nZidExport " + std::string(64, 'c') + "\n";
  ASSERT_TRUE(parse_plugin_digests(good));
  EXPECT_EQ((*parse_plugin_digests(good))[2], std::string(64, 'c'));
  EXPECT_FALSE(parse_plugin_digests("ZidConverter " + std::string(64, 'a') + "\n"));
  EXPECT_EQ(plugin_slot_name(1), "ZidConverter");
}

TEST_F(PluginStore, InstallVerifyAndRemove) {
  ASSERT_TRUE(install_plugin_copy(profile_, source(1), 1, digests_).ok());
  const std::string stored = profile_ + "/plugins/Pellucor-x64/ZidConverter.dll";
  EXPECT_EQ(stored_plugin_path(profile_, 1).value(), stored);
  EXPECT_EQ(verify_stored_plugin(profile_, 1, digests_).value(), dll_bytes(1));
  // Masking with perms::all leaves the nine permission bits, so the mode must be exactly 0600,
  // with nothing for group or others.
  EXPECT_EQ(fs::status(stored).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The same copy again writes nothing and succeeds.
  EXPECT_TRUE(install_plugin_copy(profile_, source(1), 1, digests_).ok());
  EXPECT_EQ(tree(), (std::vector<std::string>{"plugins", "plugins/Pellucor-x64",
                                              "plugins/Pellucor-x64/ZidConverter.dll = " + dll_bytes(1)}));
  // Removal takes the digest table too, since it deletes only a file it recognises; the tests of
  // refusals below cover the other outcome.
  ASSERT_TRUE(remove_stored_plugin(profile_, 1, digests_).ok());
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_TRUE(remove_stored_plugin(profile_, 1, digests_).ok());  // nothing there

  // A copy in the former store is found, kept and removed there.
  fs::create_directories(profile_ + "/plugins/Ostrelin-x64");
  std::ofstream(profile_ + "/plugins/Ostrelin-x64/mimeTools.dll", std::ios::binary) << dll_bytes(0);
  EXPECT_EQ(stored_plugin_path(profile_, 0).value(), profile_ + "/plugins/Ostrelin-x64/mimeTools.dll");
  // Succeeds without writing: the accepted copy in the former store counts as installed, so no
  // second one appears in Pellucor-x64.
  EXPECT_TRUE(install_plugin_copy(profile_, source(0), 0, digests_).ok());
  EXPECT_FALSE(fs::exists(profile_ + "/plugins/Pellucor-x64/mimeTools.dll"));
  EXPECT_TRUE(remove_stored_plugin(profile_, 0, digests_).ok());
  EXPECT_FALSE(fs::exists(profile_ + "/plugins/Ostrelin-x64/mimeTools.dll"));
}

TEST_F(PluginStore, RefusedInstallsLeaveTheFolderAsItWas) {
  fs::create_directories(profile_ + "/plugins/Pellucor-x64");
  std::ofstream(profile_ + "/plugins/Pellucor-x64/ZidExport.dll") << "someone else's file";
  // Taken after the unknown ZidExport.dll is in place, so each comparison also proves that this
  // file kept its content.
  const auto before = tree();
  std::string big = (dir_ / "big.dll").string();
  std::ofstream(big, std::ios::binary) << std::string(kPluginMaxBytes + 1, 'x');
  fs::create_directory(dir_ / "folder.dll");
  // The link leads to bytes that slot 1 accepts, so only its being a link can cause the refusal.
  fs::create_symlink(source(1, "real.dll"), dir_ / "link.dll");
  struct Case {
    std::string source;
    int slot;
    std::string expected;
  };
  // Building the list writes more source files, but all of them beside the profile, so the
  // snapshot in before stays valid.
  for (const auto& c : std::vector<Case>{
           {source(0, "zero.dll"), 1, kUnrecognisedDll},   // another slot's DLL
           {source(2, "two.dll"), 2, kUnrecognisedDll},    // an unknown file stands at the target
           {(dir_ / "other.dll").string(), 1, ""},         // no such file: the system's text
           {big, 1, kUnrecognisedDll},                     // over 1 MiB
           {(dir_ / "folder.dll").string(), 1, kUnrecognisedDll},
           {(dir_ / "link.dll").string(), 1, kUnrecognisedDll},
           {source(1, "one.dll"), 3, kUnrecognisedDll},    // no such slot
       }) {
    Status st = install_plugin_copy(profile_, c.source, c.slot, digests_);
    ASSERT_FALSE(st.ok()) << c.source;
    if (!c.expected.empty()) EXPECT_EQ(st.text().es, c.expected) << c.source;
    EXPECT_EQ(tree(), before) << c.source;
  }
  // The file at slot 2's place does not have the slot's digest, so removal refuses it rather than
  // deleting someone else's file.
  EXPECT_EQ(remove_stored_plugin(profile_, 2, digests_).text().es, kUnrecognisedDll);
  EXPECT_EQ(tree(), before);

  // A file of exactly 1 MiB is read and digested.
  std::string limit(kPluginMaxBytes, 'y');
  std::ofstream(dir_ / "limit.dll", std::ios::binary) << limit;
  PluginDigests with_limit = digests_;
  with_limit[0] = sha256_hex(sha256_of_bytes(limit));
  // The slot is found from the digest alone: the file name limit.dll says nothing about it, and
  // entry 0 is the one that matches.
  EXPECT_EQ(read_accepted_dll((dir_ / "limit.dll").string(), with_limit).value().slot, 0);
}

TEST_F(PluginStore, LinksInThePluginFolderAreRefused) {
  const std::string kLink = "La carpeta de complementos es un enlace o no es accesible.";
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directories(profile_ + "/plugins");
  // A link is tried at each level in turn: first the store folder, then the former store folder,
  // then plugins itself, and last the DLL file.
  fs::create_directory_symlink(dir_ / "elsewhere", profile_ + "/plugins/Pellucor-x64");
  const auto before = tree();
  EXPECT_EQ(install_plugin_copy(profile_, source(1), 1, digests_).text().es, kLink);
  EXPECT_EQ(verify_stored_plugin(profile_, 1, digests_).text().es, kLink);
  EXPECT_EQ(remove_stored_plugin(profile_, 1, digests_).text().es, kLink);
  // Shows that nothing was written through the link; an install that followed it would have left
  // its file here.
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  EXPECT_EQ(tree(), before);

  // Removes the link itself and leaves its target, so "elsewhere" can serve again for the next
  // level.
  fs::remove(profile_ + "/plugins/Pellucor-x64");
  // Pellucor-x64 no longer exists here, so the error must come from checking the former store,
  // even for a plain path lookup.
  fs::create_directory_symlink(dir_ / "elsewhere", profile_ + "/plugins/Ostrelin-x64");
  EXPECT_EQ(stored_plugin_path(profile_, 0).text().es, kLink);

  fs::remove_all(profile_ + "/plugins");
  fs::create_directory_symlink(dir_ / "elsewhere", profile_ + "/plugins");
  EXPECT_EQ(install_plugin_copy(profile_, source(1), 1, digests_).text().es, kLink);
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));

  // A stored file that is a link is not a DLL of the store.
  fs::remove(profile_ + "/plugins");
  fs::create_directories(profile_ + "/plugins/Pellucor-x64");
  // The target holds slot 1's accepted bytes. A check that followed the link would find a matching
  // digest and pass.
  fs::create_symlink(source(1, "real.dll"), profile_ + "/plugins/Pellucor-x64/ZidConverter.dll");
  EXPECT_EQ(verify_stored_plugin(profile_, 1, digests_).text().es, kUnrecognisedDll);
  EXPECT_EQ(remove_stored_plugin(profile_, 1, digests_).text().es, kUnrecognisedDll);
  EXPECT_TRUE(fs::is_symlink(profile_ + "/plugins/Pellucor-x64/ZidConverter.dll"));
}

// A PE32+ image with one section holding an export directory and its names.
struct PeImage {
  // 0x200 bytes for the headers, then 0x200 for the section. The zero fill matters: it supplies
  // the NUL after each name and every header field not set below.
  std::string bytes = std::string(0x400, '\0');
  // Little-endian, low byte first; bits above the sixteenth are dropped. put32 relies on this
  // order for its two halves.
  void put16(size_t at, uint32_t v) {
    bytes[at] = static_cast<char>(v);
    bytes[at + 1] = static_cast<char>(v >> 8);
  }
  void put32(size_t at, uint32_t v) {
    put16(at, v & 0xffff);
    put16(at + 2, v >> 16);
  }
  size_t names_end = 0;
  // Lays out the headers, then the export directory at file offset 0x200, which is mapped at
  // address 0x1000. An address therefore becomes an offset by subtracting 0x1000 and adding 0x200:
  // the names array at 0x1028 lies at 0x228.
  explicit PeImage(const std::vector<std::string>& names) {
    bytes[0] = 'M', bytes[1] = 'Z';
    put32(0x3c, 0x40);
    // The explicit length keeps the two NULs. A plain literal would end after "PE", shrink the
    // image by two bytes and shift everything behind it.
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    put16(0x44, 0x8664);  // machine
    put16(0x46, 1);       // sections
    put16(0x54, 0xf0);    // optional header size
    const size_t opt = 0x58;
    put16(opt, 0x20b);
    put32(opt + 108, 16);
    put32(opt + 112, 0x1000);  // export directory
    put32(opt + 116, 0x100);
    const size_t section = opt + 0xf0;
    bytes.replace(section, 6, ".edata");
    put32(section + 8, 0x200);
    put32(section + 12, 0x1000);
    put32(section + 16, 0x200);
    put32(section + 20, 0x200);
    const size_t dir = 0x200;
    put32(dir + 24, static_cast<uint32_t>(names.size()));
    put32(dir + 32, 0x1028);
    // Names start right after the array of 4-byte addresses. With six names that is 0x28 + 24 =
    // 0x40, so the first one lies at file offset 0x240.
    size_t text = 0x28 + 4 * names.size();
    for (size_t i = 0; i < names.size(); ++i) {
      put32(dir + 0x28 + 4 * i, static_cast<uint32_t>(0x1000 + text));
      bytes.replace(dir + text, names[i].size(), names[i]);
      text += names[i].size() + 1;
    }
    // One past the last name's NUL. The six names used below take 57 characters and 6 NULs, which
    // gives 0x240 + 63 = 0x27f.
    names_end = dir + text;
  }
};

TEST(PeExports, NamesOfTheExportTable) {
  const std::vector<std::string> six = {"beNotified", "getFuncsArray", "getName", "isUnicode", "messageProc", "setInfo"};
  PeImage pe(six);
  EXPECT_EQ(read_pe_exports(pe.bytes), six);
  EXPECT_EQ(read_pe_exports(PeImage({}).bytes), std::vector<std::string>{});
  EXPECT_FALSE(read_pe_exports("not an image"));
  EXPECT_FALSE(read_pe_exports(""));

  // Cut anywhere: every image that lacks a byte of the names is refused, the
  // rest read whole.
  for (size_t cut = 0; cut < pe.bytes.size(); ++cut) {
    auto names = read_pe_exports(std::string_view(pe.bytes).substr(0, cut));
    if (cut < pe.names_end) EXPECT_FALSE(names) << cut;
    else EXPECT_EQ(names, six) << cut;
  }

  struct Damage {
    size_t at;
    uint32_t value;
    int width;
  };
  // Each entry overwrites one header or directory field of an otherwise valid image. The very
  // large values would wrap if offsets or count times four were computed in 32 bits.
  for (const auto& [at, value, width] : std::vector<Damage>{
           {0x3c, 0xfffffff0, 4},        // header offset beyond the image
           {0x44, 0x14c, 2},             // a 32-bit machine
           {0x58, 0x10b, 2},             // PE32 optional header
           {0x46, 0xffff, 2},            // more sections than the image holds
           {0x200 + 24, 0xffffffff, 4},  // name count
           {0x200 + 32, 0xfffffffe, 4},  // names array outside every section
           {0x228, 0x13ff, 4},           // a name at the section's last byte, unterminated
           {0x15c, 0xfffff000, 4},       // section data beyond the image
       }) {
    PeImage bad(six);
    if (width == 2) bad.put16(at, value);
    else bad.put32(at, value);
    if (at == 0x228) bad.bytes[0x3ff] = 'x';
    EXPECT_FALSE(read_pe_exports(bad.bytes)) << std::hex << at;
  }
}

TEST_F(PluginStore, LoadingStopsAtTheWindowsCodeAndLeavesNothing) {
  // The runtime folder lies outside the profile and starts empty, so whatever a failed load leaves
  // there is seen at once.
  fs::create_directories(dir_ / "runtime");
  fs::permissions(dir_ / "runtime", fs::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
  const std::string with_all =
      PeImage({"beNotified", "getFuncsArray", "getName", "isUnicode", "messageProc", "setInfo"}).bytes;
  const std::string lacking = PeImage({"beNotified", "getFuncsArray", "getName", "isUnicode", "setInfo"}).bytes;
  PluginDigests digests = digests_;
  // With their digests in the table, both images count as accepted DLLs, so the load goes on to
  // their exports. Slot 2 keeps its old digest, which the third case's bytes do not match.
  digests[0] = sha256_hex(sha256_of_bytes(with_all));
  digests[1] = sha256_hex(sha256_of_bytes(lacking));
  struct Case {
    int slot;
    std::string bytes;
    std::string expected;
  };
  // The second image lacks only messageProc, yet it ends with another code than the complete one:
  // exports are checked before the load itself is tried.
  for (const auto& c : std::vector<Case>{
           {0, with_all, "No se pudo cargar mimeTools (-193)"},
           {1, lacking, "No se pudo cargar ZidConverter (-2)"},
           {2, "MZ truncated", "La copia de la DLL cambió."},  // not the slot's accepted bytes
       }) {
    EXPECT_EQ(load_plugin_copy(profile_, c.slot, c.bytes, digests).text().es, c.expected);
    EXPECT_TRUE(fs::is_empty(dir_ / "runtime")) << c.slot;
  }
  EXPECT_TRUE(fs::is_directory(profile_ + "/plugins/Config"));

  // The configuration path a plug-in takes is at most 227 characters long.
  const std::string deep = profile_ + "/" + std::string(227 - 15 - profile_.size() - 1, 'p');
  // The base of 212 characters gives exactly 227 and gets as far as the load; one more letter
  // gives 228 and is refused for its length.
  for (int extra : {0, 1}) {
    std::string base = deep + std::string(extra, 'e');
    fs::create_directories(base);
    ASSERT_EQ((base + "/plugins/Config").size(), 227u + extra);
    EXPECT_EQ(load_plugin_copy(base, 0, with_all, digests).text().es,
              extra ? "La ruta de configuración de la DLL es demasiado larga." : "No se pudo cargar mimeTools (-193)");
  }
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(PluginStore, TheConverterFindsItsConverterIniBeforeItLoads) {
  fs::create_directories(dir_ / "runtime");
  fs::permissions(dir_ / "runtime", fs::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
  const fs::path ini = dir_ / "profile" / "plugins" / "Config" / "converter.ini";
  ConverterSettings chosen;
  chosen.nb_char_per_line = 4;
  chosen.insert_space = true;

  // Missing: written from the settings, then the load goes on to its end.
  EXPECT_EQ(load_plugin_copy(profile_, 1, dll_bytes(1), digests_, chosen).text().es,
            "No se pudo cargar ZidConverter (-193)");
  // The load failed, yet the file stays: it is written before the load is tried and not taken
  // back.
  EXPECT_EQ(read_whole_file(ini.string()).value(), converter_ini_text(chosen));
  // There already: kept as the user wrote it.
  std::ofstream(ini, std::ios::binary | std::ios::trunc) << "[ascii2Hex]\nuppercase=0\n";
  EXPECT_EQ(load_plugin_copy(profile_, 1, dll_bytes(1), digests_, chosen).text().es,
            "No se pudo cargar ZidConverter (-193)");
  EXPECT_EQ(read_whole_file(ini.string()).value(), "[ascii2Hex]\nuppercase=0\n");
  // The other slots never write it.
  fs::remove(ini);
  // The file was removed just before, so its absence afterwards shows that slot 2 did not write
  // it.
  EXPECT_FALSE(load_plugin_copy(profile_, 2, dll_bytes(2), digests_, chosen));
  EXPECT_FALSE(fs::exists(ini));
  // A link in its place stops the load before any copy is made.
  fs::create_symlink(dir_ / "elsewhere.ini", ini);
  EXPECT_EQ(load_plugin_copy(profile_, 1, dll_bytes(1), digests_, chosen).text().es, "Ruta no válida para converter.ini.");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.ini"));
  EXPECT_TRUE(fs::is_empty(dir_ / "runtime"));
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
