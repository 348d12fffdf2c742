// The update check and download against the local HTTPS server of
// tests/update_server.h.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "src/file_io.h"
#include "src/update_download.h"
#include "tests/update_server.h"

using namespace pellucor;
namespace fs = std::filesystem;

namespace {

using pellucor::testing::catalogue_text;
using pellucor::testing::package_entry;
using pellucor::testing::write_served_file;

// One server runs for the whole suite, since making a certificate and starting Python for each
// test would be slow. The folder, server and port are therefore static, while transport_ belongs
// to the single test: a limit or CA file changed there does not reach the next one.
class UpdateServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test programs running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("pellucor-update-server-" + std::to_string(::getpid()));
    // start() empties the folder and returns an error text, empty on success. The port is chosen
    // by the system, so it can be read only afterwards.
    ASSERT_EQ(server_.start(dir_), "");
    port_ = server_.port();
  }
  static void TearDownTestSuite() { server_.stop(); }
  void SetUp() override {
    // Only the output folder is emptied between tests. Published feeds stay on the server, so a
    // test publishes the feed it relies on.
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    transport_.ca_file = server_.ca_file();
  }

  static UpdateState remote(const std::string& path) {
    UpdateState state;
    // The certificate is made out to the name localhost, so the address must use that name and not
    // 127.0.0.1.
    state.source = UpdateSource{true, "https://localhost:" + std::to_string(port_) + path};
    return state;
  }
  // Publishes a package of `size` bytes and a catalogue under the folder
  // `feed` that announces `announced_bytes` and `announced_sha`.
  static std::string publish(const std::string& feed, size_t size, std::optional<uint64_t> announced_bytes = {},
                             std::optional<std::string> announced_sha = {}) {
    std::string package(size, '\0');
    // The bytes run 3, 10, 17 and so on, wrapping at 256, so a shifted or lost piece changes the
    // content, which a package of equal bytes would not show.
    for (size_t i = 0; i < size; ++i) package[i] = static_cast<char>(i * 7 + 3);
    std::string name = update_package_name("0.3.0");
    write_served_file(dir_ / "served" / feed / name, package);
    // Size and digest default to the real ones, which gives an honest catalogue; a test passes
    // only the value it wants to be wrong.
    write_served_file(dir_ / "served" / feed / "catalogue.json",
               catalogue_text("0.3.0", package_entry(name, announced_bytes.value_or(size),
                                        announced_sha.value_or(sha256_hex(sha256_of_bytes(package))))));
    return package;
  }
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // Lists whatever is there under any name, so an empty result also rules out a partly written
    // temporary file.
    for (const auto& e : fs::directory_iterator(dir_ / "out")) names.push_back(e.path().filename().string());
    return names;
  }
  // Flattens the two levels of the check: a failed check keeps its error, and a check that found
  // nothing newer becomes the error "none". Tests that need an offer can then assert on one
  // result.
  Result<UpdateOffer> offer_of(const UpdateState& state) const {
    auto r = check_for_update(state, kOwnVersion, transport_);
    if (!r.ok()) return r.error();
    if (!r.value()) return failure_es("none");
    return *r.value();
  }

  static inline fs::path dir_;
  static inline pellucor::testing::UpdateTestServer server_;
  static inline int port_ = 0;
  UpdateTransport transport_;
};

TEST_F(UpdateServer, OfferFoundAndPackageVerified) {
  std::string package = publish("feed", 100000);
  auto offer = offer_of(remote("/feed/catalogue.json"));
  ASSERT_TRUE(offer.ok()) << offer.text().es;
  EXPECT_EQ(offer.value().version, "0.3.0");
  EXPECT_EQ(offer.value().file, update_package_name("0.3.0"));
  EXPECT_EQ(offer.value().bytes, 100000u);

  std::atomic<uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  std::string dest = (dir_ / "out" / "update.tar.gz").string();
  Status st = download_update(remote("/feed/catalogue.json"), offer.value(), dest, progress, cancel, transport_);
  ASSERT_TRUE(st.ok()) << st.text().es;
  EXPECT_EQ(read_whole_file(dest).value(), package);
  EXPECT_EQ(progress.load(), 100000u);
  EXPECT_EQ(leftovers(), std::vector<std::string>{"update.tar.gz"});
  // The comparison covers the bits of owner, group and others, so the file must be exactly 0600
  // whatever the umask.
  EXPECT_EQ(fs::status(dest).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A destination that exists is never fetched over.
  st = download_update(remote("/feed/catalogue.json"), offer.value(), dest, progress, cancel, transport_);
  EXPECT_EQ(st.text().es, "Elige un nombre de archivo nuevo.");
  EXPECT_EQ(read_whole_file(dest).value(), package);

  // The same run as the program sees it: nothing newer than itself.
  auto same = check_for_update(remote("/feed/catalogue.json"), "0.3.0", transport_);
  ASSERT_TRUE(same.ok());
  // Being up to date is a success with no offer inside, not an error.
  EXPECT_FALSE(same.value());
}

TEST_F(UpdateServer, PackageNotMatchingTheCatalogueIsRefusedAndDeleted) {
  struct Case {
    const char* feed;
    std::optional<uint64_t> bytes;
    std::optional<std::string> sha;
    const char* expected;
  };
  // The server sends 5000 bytes each time. Announcing 4999 trips the size limit during the
  // transfer, 5001 is noticed as a mismatch at the end, and the third case has the right size but
  // a wrong digest.
  for (const auto& c : std::vector<Case>{
           {"longer", 4999, {}, "El paquete recibido excede el tamaño esperado."},
           {"shorter", 5001, {}, "El paquete recibido no coincide con el catálogo."},
           {"digest", {}, std::string(64, 'b'), "El paquete recibido no coincide con el catálogo."},
       }) {
    publish(c.feed, 5000, c.bytes, c.sha);
    UpdateState state = remote(std::string("/") + c.feed + "/catalogue.json");
    auto offer = offer_of(state);
    ASSERT_TRUE(offer.ok()) << offer.text().es;
    std::atomic<uint64_t> progress{0};
    std::atomic<bool> cancel{false};
    Status st = download_update(state, offer.value(), (dir_ / "out" / "p.tar.gz").string(), progress, cancel,
                                transport_);
    EXPECT_EQ(st.text().es, c.expected) << c.feed;
    EXPECT_TRUE(leftovers().empty()) << c.feed;
  }
}

TEST_F(UpdateServer, RedirectsErrorsAndOtherSchemesAreRefused) {
  publish("feed", 10);
  // The redirect leads to a catalogue that was just published, so following it would succeed; the
  // error shows that it is not followed.
  auto redirected = check_for_update(remote("/redirect/catalogue.json"), kOwnVersion, transport_);
  EXPECT_EQ(redirected.text().es, "Respuesta HTTP inesperada.");
  auto missing = check_for_update(remote("/feed/none.json"), kOwnVersion, transport_);
  EXPECT_EQ(missing.text().es, "Respuesta HTTP inesperada.");

  UpdateState plain = remote("/feed/catalogue.json");
  plain.source.source = "http://localhost:" + std::to_string(port_) + "/feed/catalogue.json";
  EXPECT_FALSE(check_for_update(plain, kOwnVersion, transport_).ok());

  // Without the test's certificate the server is not trusted; told in our
  // words (one wording under both language settings), not in libcurl's.
  UpdateTransport system_roots;
  auto untrusted = check_for_update(remote("/feed/catalogue.json"), kOwnVersion, system_roots);
  ASSERT_FALSE(untrusted.ok());
  EXPECT_EQ(untrusted.text(), spanish_only("El certificado del servidor no es de confianza."));

  // A proxy that does not answer: the request goes there, not around it.
  UpdateState proxied = remote("/feed/catalogue.json");
  // The catalogue itself is reachable, so a request that skipped the proxy would succeed here.
  proxied.proxy = Proxy{"127.0.0.1", 9};
  auto refused = check_for_update(proxied, kOwnVersion, transport_);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.text(), spanish_only("No se pudo conectar con el servidor."));
}

TEST_F(UpdateServer, SlowServerIsCutAtTheTimeLimit) {
  publish("feed", 40);
  // The slow path sends a byte every 300 ms and the catalogue has well over 100 bytes, so a full
  // answer would take more than 30 s. The limit covers the whole transfer: steady small progress
  // does not extend it.
  transport_.catalogue.total_ms = 1000;
  auto start = std::chrono::steady_clock::now();
  auto r = check_for_update(remote("/slow/catalogue.json"), kOwnVersion, transport_);
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.text(), spanish_only("El servidor no respondió a tiempo (1 s)."));
  EXPECT_LT(took, std::chrono::seconds(8));
}

TEST_F(UpdateServer, CancelStopsADownload) {
  publish("feed", 200);
  auto offer = offer_of(remote("/feed/catalogue.json"));
  ASSERT_TRUE(offer.ok()) << offer.text().es;
  std::atomic<uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  Status st;
  // The offer came from the fast path, but the package is fetched beside the slow catalogue. Its
  // 200 bytes would take about 60 s, which leaves time to cancel. The worker writes st, so it is
  // read only after join().
  std::thread worker([&] {
    st = download_update(remote("/slow/catalogue.json"), offer.value(), (dir_ / "out" / "p.tar.gz").string(),
                         progress, cancel, transport_);
  });
  // Waits up to 5 s for two bytes, so that the cancel falls in the middle of a transfer and not
  // before it.
  for (int i = 0; i < 100 && progress.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Expects rather than asserts: leaving the test here would destroy a thread that is still
  // joinable, which ends the program.
  EXPECT_GE(progress.load(), 2u);
  cancel = true;
  worker.join();
  EXPECT_EQ(st.text().es, "Descarga cancelada.");
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(UpdateServer, LocalCatalogueAndPackageBesideIt) {
  std::string package = publish("local", 3000);
  UpdateState state;
  state.source = UpdateSource{false, (dir_ / "served" / "local" / "catalogue.json").string()};
  auto offer = offer_of(state);
  ASSERT_TRUE(offer.ok()) << offer.text().es;
  std::atomic<uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  std::string dest = (dir_ / "out" / "p.tar.gz").string();
  ASSERT_TRUE(download_update(state, offer.value(), dest, progress, cancel).ok());
  EXPECT_EQ(read_whole_file(dest).value(), package);

  // The old destination has to go first, or the download would be refused for that reason. A
  // folder then takes the package's name, so the path exists but is no regular file.
  fs::remove(dest);
  fs::remove(dir_ / "served" / "local" / offer.value().file);
  fs::create_directory(dir_ / "served" / "local" / offer.value().file);
  EXPECT_EQ(download_update(state, offer.value(), dest, progress, cancel).text().es,
            "Se esperaba un archivo local normal.");
  EXPECT_TRUE(leftovers().empty());
}

}  // namespace
