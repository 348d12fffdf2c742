// The update records (strict) and the checks of their loaders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "src/update_records.h"
#include "tests/records_test_cases.h"

using namespace pellucor;
using record_tests::Case;

namespace {

const std::string kDigest(64, 'a');

// Packages are passed as ready JSON, joined by commas, and nothing is escaped, so a case can also
// pass an empty list.
std::string catalogue(const std::string& version, const std::string& packages) {
  return R"({"product":"Pellucor","version":")" + version + R"(","packages":[)" + packages + "]}";
}
// The size is text so that a case can write any number straight into the JSON.
std::string entry(const std::string& file, const std::string& bytes, const std::string& sha) {
  return R"({"file":")" + file + R"(","bytes":)" + bytes + R"(,"sha256":")" + sha + R"("})";
}
// Folds the three outcomes into one string for the tables: "ERR" and the message, "none" when
// nothing is newer, or file, size and digest of the offer. The English text is read, yet the
// checks below expect Spanish, because those messages have the same wording in both languages. The
// default running version is older than the 1.3.0 used in most cases.
std::string verify(const std::string& text, const std::string& running = "1.2.3") {
  auto r = verify_update_catalogue(text, running);
  if (!r.ok()) return "ERR " + r.text().en;
  if (!r.value()) return "none";
  return r.value()->file + " " + std::to_string(r.value()->bytes) + " " + r.value()->sha256;
}

}  // namespace

TEST(UpdateRecords, StrictReading) {
  // Columns count from 1 and point at the last character read. In the second case the unknown name
  // `user` ends with its quote at column 27, 70000 ends at column 24, and a missing field is
  // noticed at the closing brace, column 12.
  record_tests::text_cases<Proxy>({
      {R"({"host":"proxy.lan","port":8080})", R"(OK {"host":"proxy.lan","port":8080})"},
      {R"({"host":"p","port":1,"user":"x"})", "ERR unknown field `user`, expected `host` or `port` at line 1 column 27"},
      {R"({"hots":"p"})", "ERR unknown field `hots`, expected `host` or `port` at line 1 column 7"},
      {R"({"host":"p","port":70000})", "ERR invalid value: integer `70000`, expected u16 at line 1 column 24"},
      {R"({"host":"p"})", "ERR missing field `port` at line 1 column 12"},
  });
  // A record may also be written as an array with its fields in order, but the count must fit: an
  // empty array is too short, and in the last case reading stops at column 6, where a second
  // element begins.
  record_tests::text_cases<Location>({
      {R"({"url":"https://x"})", "ERR unknown field `url`, expected `source` at line 1 column 6"},
      {"[]", "ERR invalid length 0, expected struct Location with 1 element at line 1 column 2"},
      {R"(["a","b"])", "ERR trailing characters at line 1 column 6"},
  });
  // An entry given as an array is accepted and written back as an object with names. Numbers are
  // not taken from strings, so "1" is refused as a size.
  record_tests::text_cases<Manifest>({
      {R"({"product":"P","version":"1","packages":[],"notes":""})",
       "ERR unknown field `notes`, expected one of `product`, `version`, `packages` at line 1 column 50"},
      {R"({"product":"P","version":"1","packages":[["f",1,"d"]]})",
       R"(OK {"product":"P","version":"1","packages":[{"file":"f","bytes":1,"sha256":"d"}]})"},
      {R"({"product":"P","version":"1","packages":[["f",1]]})",
       "ERR invalid length 2, expected struct Entry with 3 elements at line 1 column 48"},
      {R"({"product":"P","version":"1","packages":[{"file":"f","bytes":"1","sha256":"d"}]})",
       "ERR invalid type: string \"1\", expected u64 at line 1 column 64"},
      {R"({"product":"P","version":"1","packages":[{"file":"f","size":1}]})",
       "ERR unknown field `size`, expected one of `file`, `bytes`, `sha256` at line 1 column 59"},
  });
}

TEST(UpdateRecords, ProxyAndSourceChecks) {
  struct P {
    std::string host;
    uint16_t port;
    bool ok;
  };
  // An empty host with port 0 means no proxy and is accepted; only one of the two is refused. Host
  // labels may not be empty, start or end with a hyphen, or exceed 63 characters, which the name
  // with 64 letters does by one. Brackets must hold an IPv6 address.
  for (const auto& [host, port, ok] : std::vector<P>{{"", 0, true},
                                                     {"proxy.example.org", 3128, true},
                                                     {"[::1]", 8080, true},
                                                     {"10.0.0.1", 80, true},
                                                     {"host", 0, false},
                                                     {"", 80, false},
                                                     {"user:pw@host", 80, false},
                                                     {"-bad.org", 80, false},
                                                     {"bad-.org", 80, false},
                                                     {"a..b", 80, false},
                                                     {std::string(64, 'a') + ".org", 80, false},
                                                     {"[not-v6]", 80, false}}) {
    Status st = check_update_proxy(Proxy{host, port});
    EXPECT_EQ(st.ok(), ok) << host << ":" << port;
    if (!ok) EXPECT_EQ(st.text().es, "Indica el servidor sin credenciales y un puerto de 1 a 65535.");
  }
  struct S {
    std::string source;
    int kind;  // 1 remote, 0 local, -1 refused
  };
  // A remote source needs lower-case https, a host, a port from 1 to 65535 if one is given, and a
  // plain path to a .json file. Empty or dot segments, percent escapes, queries, fragments and
  // user names are refused. A local path needs the .json ending in either case; network shares,
  // other schemes and control characters, U+0085 included, are refused.
  for (const auto& [source, kind] : std::vector<S>{{"https://updates.example.org/pellucor/catalogue.json", 1},
                                                   {"https://updates.example.org:8443/c.json", 1},
                                                   {"https://[::1]:443/a/b~c_d-e.json", 1},
                                                   {"https://updates.example.org", -1},
                                                   {"https://updates.example.org/", -1},
                                                   {"https://updates.example.org//c.json", -1},
                                                   {"https://updates.example.org/a/./c.json", -1},
                                                   {"https://updates.example.org/c%20.json", -1},
                                                   {"https://updates.example.org/c.json#top", -1},
                                                   {"https://updates.example.org:0/c.json", -1},
                                                   {"https://updates.example.org:/c.json", -1},
                                                   {"https://updates.example.org:65536/c.json", -1},
                                                   {"HTTPS://updates.example.org/c.json", -1},
                                                   {"//server/share/c.json", -1},
                                                   {"\\\\server\\share\\c.json", -1},
                                                   {"cata\tlogue.json", -1},
                                                   {"cata\u0085logue.json", -1},
                                                   {"/home/u/catalogue.JSON", 0},
                                                   {"catalogue.json", 0},
                                                   {"http://updates.example.org/c.json", -1},
                                                   {"https://user@updates.example.org/c.json", -1},
                                                   {"https://updates.example.org/c.json?x=1", -1},
                                                   {"https://updates.example.org/../c.json", -1},
                                                   {"file:///c.json", -1},
                                                   {"/home/u/catalogue.txt", -1}}) {
    auto r = check_update_source(Location{source});
    // Asserts inside the loop, since asking a failed result for its value, or a good one for its
    // error, would make no sense.
    if (kind < 0) {
      ASSERT_FALSE(r.ok()) << source;
      EXPECT_EQ(r.text().es, "Indica una dirección HTTPS sin credenciales ni parámetros, o una ruta JSON local.");
    } else {
      ASSERT_TRUE(r.ok()) << source;
      EXPECT_EQ(r.value().remote, kind == 1) << source;
    }
  }
}

TEST(UpdateRecords, CatalogueCheck) {
  const std::string linux_package = "Pellucor-1.3.0-" + std::string(kUpdatePlatform);
  // The same name as above: the single-entry cases below offer this platform's package, mostly
  // with just one thing wrong.
  const std::string setup = linux_package;
  // The digest of the second entry is in capitals, while the offer is expected with small letters,
  // so the check also brings it to lower case.
  std::string both = entry("Pellucor-1.3.0-Windows-x64-setup.exe", "2000", kDigest) + "," +
                     entry(linux_package, "1000", std::string(64, 'A'));
  // The Linux tarball is offered, never the Windows installer beside it.
  EXPECT_EQ(verify(catalogue("1.3.0", both)), linux_package + " 1000 " + kDigest);
  EXPECT_EQ(verify(catalogue("1.3.0", both), "1.3.0"), "none");
  // Versions compare as numbers, part by part: 1.10.0 is newer than 1.3.0 because 10 > 3, though
  // as text it would sort before it. The case with 0.10.0 and 0.9.0 below shows the same from the
  // other side.
  EXPECT_EQ(verify(catalogue("1.3.0", both), "1.10.0"), "none");
  // The first part decides before the others, so 0.99.99 is still older than 1.3.0.
  EXPECT_EQ(verify(catalogue("1.3.0", both), "0.99.99"), linux_package + " 1000 " + kDigest);
  EXPECT_EQ(verify(catalogue("0.10.0", entry("Pellucor-0.10.0-" + std::string(kUpdatePlatform), "1", kDigest)),
                   "0.9.0"),
            "Pellucor-0.10.0-" + std::string(kUpdatePlatform) + " 1 " + kDigest);
  EXPECT_EQ(verify(catalogue("1.3.0", entry("Pellucor-1.3.0-Windows-x64-setup.exe", "1", kDigest))),
            "ERR Falta el paquete de esta plataforma.");
  struct C {
    std::string text;
    std::string expected;
  };
  // Limits are tested on both sides where it matters. 65537 blanks are one byte over 64 KiB and
  // are refused for size before any parsing. A version part must fit 32 bits, so 4294967296 (2^32)
  // fails, as do leading zeros and signs. A package may have 1 to 536870912 bytes (512 MiB); 0 and
  // one byte more are refused. The product name must match in case as well.
  for (const auto& [text, expected] : std::vector<C>{
           {std::string(65537, ' '), "ERR El archivo de actualización excede 64 KiB."},
           {R"({"product":"Other","version":"1.3.0","packages":[]})", "ERR El catálogo pertenece a otro producto."},
           {R"({"product":"pellucor","version":"1.3.0","packages":[]})",
            "ERR El catálogo pertenece a otro producto."},
           {catalogue("1.3", both), "ERR La versión debe tener tres números separados por puntos."},
           {catalogue("1.3.0.1", both), "ERR La versión debe tener tres números separados por puntos."},
           {catalogue("1.x.0", both), "ERR La versión debe tener tres números separados por puntos."},
           {catalogue("1.03.0", both), "ERR La versión debe tener tres números separados por puntos."},
           {catalogue("+1.3.0", both), "ERR La versión debe tener tres números separados por puntos."},
           {catalogue("1.3.4294967296", both), "ERR La versión debe tener tres números separados por puntos."},
           {catalogue("1.3.0", ""), "ERR Falta el paquete de esta plataforma."},
           {catalogue("1.3.0", both + "," + entry(setup, "5", kDigest)),
            "ERR Paquete duplicado, tamaño o SHA-256 no válido."},
           {catalogue("1.3.0", entry(setup, "0", kDigest)), "ERR Paquete duplicado, tamaño o SHA-256 no válido."},
           {catalogue("1.3.0", entry(setup, "536870913", kDigest)),
            "ERR Paquete duplicado, tamaño o SHA-256 no válido."},
           {catalogue("1.3.0", entry(setup, "536870912", kDigest)), setup + " 536870912 " + kDigest},
           {catalogue("1.3.0", entry(setup, "1", std::string(63, 'a'))),
            "ERR Paquete duplicado, tamaño o SHA-256 no válido."},
           {catalogue("1.3.0", entry(setup, "1", std::string(63, 'a') + "g")),
            "ERR Paquete duplicado, tamaño o SHA-256 no válido."},
           {R"({"product":"Pellucor"})", "ERR missing field `version` at line 1 column 22"},
       })
    EXPECT_EQ(verify(text), expected);
}

// Walks one profile folder through a series of states. The steps depend on each other, because
// files written by one stay in place for the next unless they are removed.
TEST(UpdateRecords, ProfileFiles) {
  auto dir = std::filesystem::temp_directory_path() / ("pellucor-updates-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is closed and complete when the call returns.
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };

  auto missing = load_update_source(dir);
  ASSERT_TRUE(missing.ok());
  // A profile without the file is no error; updates are simply disabled.
  EXPECT_TRUE(missing.value().disabled);

  // A folder under the expected name counts as present, so it gives an error and not the disabled
  // state. The message starts with the file's name.
  std::filesystem::create_directory(dir / "updates.json");
  auto folder = load_update_source(dir);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.text().es, "updates.json · Se esperaba un archivo local normal.");
  // Must go before the next write, because a stream cannot open a folder.
  std::filesystem::remove(dir / "updates.json");

  write("updates.json", R"({"source":"feeds/catalogue.JSON"})");
  auto local = load_update_source(dir);
  ASSERT_TRUE(local.ok());
  EXPECT_FALSE(local.value().source.remote);
  // A relative path is taken from the profile folder, not from the working directory.
  EXPECT_EQ(local.value().source.source, (dir / "feeds/catalogue.JSON").string());

  // The JSON around the value takes 13 bytes, 11 before and 2 after, so the file has exactly
  // 65536. That size is still read, and the complaint is about the source, which has no .json
  // ending. One byte more, below, is refused for its size.
  write("updates.json", R"({"source":")" + std::string(65536 - 13, 'a') + R"("})");
  ASSERT_EQ(std::filesystem::file_size(dir / "updates.json"), 65536u);
  EXPECT_EQ(load_update_source(dir).text().es,
            "updates.json · Indica una dirección HTTPS sin credenciales ni parámetros, o una ruta JSON local.");
  write("updates.json", R"({"source":")" + std::string(65537 - 13, 'a') + R"("})");
  EXPECT_EQ(load_update_source(dir).text().es, "updates.json · El archivo de actualización excede 64 KiB.");

  write("updates.json", R"({"source":"https://updates.example.org/c.json"})");
  auto state = load_update_source(dir);
  ASSERT_TRUE(state.ok());
  EXPECT_TRUE(state.value().source.remote);
  // Without a proxy file the load succeeds and leaves the proxy unset.
  EXPECT_FALSE(state.value().proxy);

  // A bad proxy file fails the whole load although the source is fine, and the message names the
  // proxy file.
  write("update-proxy.json", R"({"host":"p.lan","port":0})");
  auto bad_proxy = load_update_source(dir);
  ASSERT_FALSE(bad_proxy.ok());
  EXPECT_EQ(bad_proxy.text().es, "update-proxy.json · Indica el servidor sin credenciales y un puerto de 1 a 65535.");

  write("update-proxy.json", R"({"host":"p.lan","port":8080,"pass":"x"})");
  // Called directly, the proxy loader puts no file name before its message. Errors from the JSON
  // reader have one English text for both languages.
  auto unknown = load_update_proxy(dir / "update-proxy.json");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.text().en, "unknown field `pass`, expected `host` or `port` at line 1 column 34");
  EXPECT_EQ(unknown.text().es, unknown.text().en);

  // A link cannot be created over an existing file, so the old one goes first. The target is a
  // regular file, so the refusal is about the link itself.
  std::filesystem::remove(dir / "update-proxy.json");
  std::filesystem::create_symlink(dir / "updates.json", dir / "update-proxy.json");
  auto link = load_update_proxy(dir / "update-proxy.json");
  ASSERT_FALSE(link.ok());
  EXPECT_EQ(link.text().es, "Se esperaba un archivo local normal.");

  // An empty file is enough to switch updates off. It also wins over the rest of the folder: the
  // proxy file is still the refused link, yet the load succeeds.
  write("disablePellucorUpdates.xml", "");
  auto off = load_update_source(dir);
  ASSERT_TRUE(off.ok());
  EXPECT_TRUE(off.value().disabled);

  auto text = proxy_settings_text(Proxy{"p.lan", 3128});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "{\n  \"host\": \"p.lan\",\n  \"port\": 3128\n}");
  // The text is made only after the proxy check, so a setting that could not be loaded again is
  // not written out.
  EXPECT_FALSE(proxy_settings_text(Proxy{"p.lan", 0}).ok());
  std::filesystem::remove_all(dir);
}
