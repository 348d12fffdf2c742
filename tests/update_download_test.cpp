// The update check and download against a local HTTPS server: a Python
// http.server with a certificate made for the test run, trusted through the
// transport's CA file. Nothing here reaches another host.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "src/file_io.h"
#include "src/update_download.h"

extern char** environ;

using namespace pellucor;
namespace fs = std::filesystem;

namespace {

// Files under the served folder are sent as they are; /redirect/... answers
// with a redirect to the same path under /feed/; /slow/... sends the file of
// that path under /feed/ one byte every 300 ms.
constexpr const char* kServer = R"PY(
import http.server, os, ssl, sys, time
root, cert, key, port_file = sys.argv[1:5]
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        if self.path.startswith('/redirect/'):
            self.send_response(302)
            self.send_header('Location', '/feed/' + self.path[len('/redirect/'):])
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        slow = self.path.startswith('/slow/')
        rel = 'feed/' + self.path[len('/slow/'):] if slow else self.path.lstrip('/')
        name = os.path.join(root, rel)
        if not os.path.isfile(name):
            self.send_error(404)
            return
        data = open(name, 'rb').read()
        self.send_response(200)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        try:
            if slow:
                for i in range(len(data)):
                    self.wfile.write(data[i:i+1]); self.wfile.flush(); time.sleep(0.3)
            else:
                self.wfile.write(data)
        except OSError:
            pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + '.new', 'w') as f: f.write(str(server.server_address[1]))
os.rename(port_file + '.new', port_file)
server.serve_forever()
)PY";

int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string entry(const std::string& file, uint64_t bytes, const std::string& sha) {
  return R"({"file":")" + file + R"(","bytes":)" + std::to_string(bytes) + R"(,"sha256":")" + sha + R"("})";
}

std::string catalogue(const std::string& version, const std::string& packages) {
  return R"({"product":"Pellucor","version":")" + version + R"(","packages":[)" + packages + "]}";
}

class UpdateServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("pellucor-update-server-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "served");
    std::ofstream(dir_ / "server.py") << kServer;
    ASSERT_EQ(run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj", "/CN=localhost",
                   "-addext", "subjectAltName=DNS:localhost", "-keyout", (dir_ / "key.pem").string(), "-out",
                   (dir_ / "cert.pem").string()}),
              0);
    std::vector<std::string> args = {"python3",
                                      (dir_ / "server.py").string(),
                                      (dir_ / "served").string(),
                                      (dir_ / "cert.pem").string(),
                                      (dir_ / "key.pem").string(),
                                      (dir_ / "port").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&server_, "python3", nullptr, nullptr, argv.data(), environ), 0);
    for (int i = 0; i < 200 && !fs::exists(dir_ / "port"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream(dir_ / "port") >> port_;
    ASSERT_GT(port_, 0) << "the test server did not start";
  }
  static void TearDownTestSuite() {
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
      ::waitpid(server_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }
  void SetUp() override {
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    transport_.ca_file = (dir_ / "cert.pem").string();
  }

  static UpdateState remote(const std::string& path) {
    UpdateState state;
    state.source = UpdateSource{true, "https://localhost:" + std::to_string(port_) + path};
    return state;
  }
  // Publishes a package of `size` bytes and a catalogue under the folder
  // `feed` that announces `announced_bytes` and `announced_sha`.
  static std::string publish(const std::string& feed, size_t size, std::optional<uint64_t> announced_bytes = {},
                             std::optional<std::string> announced_sha = {}) {
    std::string package(size, '\0');
    for (size_t i = 0; i < size; ++i) package[i] = static_cast<char>(i * 7 + 3);
    std::string name = update_package_name("0.3.0");
    write_file(dir_ / "served" / feed / name, package);
    write_file(dir_ / "served" / feed / "catalogue.json",
               catalogue("0.3.0", entry(name, announced_bytes.value_or(size),
                                        announced_sha.value_or(sha256_hex(sha256_of_bytes(package))))));
    return package;
  }
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "out")) names.push_back(e.path().filename().string());
    return names;
  }
  Result<UpdateOffer> offer_of(const UpdateState& state) const {
    auto r = check_for_update(state, kOwnVersion, transport_);
    if (!r.ok()) return r.error();
    if (!r.value()) return failure_es("none");
    return *r.value();
  }

  static inline fs::path dir_;
  static inline pid_t server_ = 0;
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
  EXPECT_EQ(fs::status(dest).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A destination that exists is never fetched over.
  st = download_update(remote("/feed/catalogue.json"), offer.value(), dest, progress, cancel, transport_);
  EXPECT_EQ(st.text().es, "Elige un nombre de archivo nuevo.");
  EXPECT_EQ(read_whole_file(dest).value(), package);

  // The same run as the program sees it: nothing newer than itself.
  auto same = check_for_update(remote("/feed/catalogue.json"), "0.3.0", transport_);
  ASSERT_TRUE(same.ok());
  EXPECT_FALSE(same.value());
}

TEST_F(UpdateServer, PackageNotMatchingTheCatalogueIsRefusedAndDeleted) {
  struct Case {
    const char* feed;
    std::optional<uint64_t> bytes;
    std::optional<std::string> sha;
    const char* expected;
  };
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
  auto redirected = check_for_update(remote("/redirect/catalogue.json"), kOwnVersion, transport_);
  EXPECT_EQ(redirected.text().es, "Respuesta HTTP inesperada.");
  auto missing = check_for_update(remote("/feed/none.json"), kOwnVersion, transport_);
  EXPECT_EQ(missing.text().es, "Respuesta HTTP inesperada.");

  UpdateState plain = remote("/feed/catalogue.json");
  plain.source.source = "http://localhost:" + std::to_string(port_) + "/feed/catalogue.json";
  EXPECT_FALSE(check_for_update(plain, kOwnVersion, transport_).ok());

  // Without the test's certificate the server is not trusted.
  UpdateTransport system_roots;
  EXPECT_FALSE(check_for_update(remote("/feed/catalogue.json"), kOwnVersion, system_roots).ok());

  // A proxy that does not answer: the request goes there, not around it.
  UpdateState proxied = remote("/feed/catalogue.json");
  proxied.proxy = Proxy{"127.0.0.1", 9};
  EXPECT_FALSE(check_for_update(proxied, kOwnVersion, transport_).ok());
}

TEST_F(UpdateServer, SlowServerIsCutAtTheTimeLimit) {
  publish("feed", 40);
  transport_.catalogue.total_ms = 1000;
  auto start = std::chrono::steady_clock::now();
  auto r = check_for_update(remote("/slow/catalogue.json"), kOwnVersion, transport_);
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.text().es.find("timed out"), std::string::npos) << r.text().es;
  EXPECT_LT(took, std::chrono::seconds(8));
}

TEST_F(UpdateServer, CancelStopsADownload) {
  publish("feed", 200);
  auto offer = offer_of(remote("/feed/catalogue.json"));
  ASSERT_TRUE(offer.ok()) << offer.text().es;
  std::atomic<uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  Status st;
  std::thread worker([&] {
    st = download_update(remote("/slow/catalogue.json"), offer.value(), (dir_ / "out" / "p.tar.gz").string(),
                         progress, cancel, transport_);
  });
  for (int i = 0; i < 100 && progress.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

  fs::remove(dest);
  fs::remove(dir_ / "served" / "local" / offer.value().file);
  fs::create_directory(dir_ / "served" / "local" / offer.value().file);
  EXPECT_EQ(download_update(state, offer.value(), dest, progress, cancel).text().es,
            "Se esperaba un archivo local normal.");
  EXPECT_TRUE(leftovers().empty());
}

}  // namespace
