// A local HTTPS server for the update tests: Python's http.server on
// 127.0.0.1 with a certificate made for the run (trusted through the
// transport's CA file), serving the files of a folder. Nothing reaches
// another host.
//
// Paths: files under the served folder are sent as they are; /redirect/X
// answers with a redirect to /feed/X; /slow/X sends feed/X one byte every
// 300 ms; /gate/F/X sends F/X at once when it is a .json file, else its
// first half at once and the rest only once the file F/release exists.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pellucor::testing {

inline constexpr const char* kUpdateServerScript = R"PY(
import http.server, os, ssl, sys, threading, time
root, cert, key, port_file = sys.argv[1:5]
# The server ends with the test that started it, however the test ends.
parent = os.getppid()
def watch_parent():
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)
threading.Thread(target=watch_parent, daemon=True).start()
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
        gate = None
        if slow:
            rel = 'feed/' + self.path[len('/slow/'):]
        elif self.path.startswith('/gate/'):
            rel = self.path[len('/gate/'):]
            if not rel.endswith('.json'):
                gate = os.path.join(root, rel.split('/')[0], 'release')
        else:
            rel = self.path.lstrip('/')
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
            elif gate:
                half = len(data) // 2
                self.wfile.write(data[:half]); self.wfile.flush()
                for i in range(1200):
                    if os.path.exists(gate): break
                    time.sleep(0.05)
                self.wfile.write(data[half:])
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

// Runs a program with its arguments and waits for it; its exit status, or -1.
inline int run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void write_served_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string package_entry(const std::string& file, uint64_t bytes, const std::string& sha) {
  return R"({"file":")" + file + R"(","bytes":)" + std::to_string(bytes) + R"(,"sha256":")" + sha + R"("})";
}

inline std::string catalogue_text(const std::string& version, const std::string& packages) {
  return R"({"product":"Pellucor","version":")" + version + R"(","packages":[)" + packages + "]}";
}

class UpdateTestServer {
 public:
  // Makes the certificate and starts the server in `dir` (emptied first);
  // an empty text on success, else what went wrong.
  std::string start(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    dir_ = dir;
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "served");
    std::ofstream(dir_ / "server.py") << kUpdateServerScript;
    if (run_program({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-days", "1", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout",
                     (dir_ / "key.pem").string(), "-out", ca_file()}) != 0)
      return "openssl could not make the certificate";
    std::vector<std::string> args = {"python3", (dir_ / "server.py").string(), served().string(),
                                     ca_file(), (dir_ / "key.pem").string(), (dir_ / "port").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its output goes nowhere: a test's own output is what ctest waits on.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "python3", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return "python3 did not start";
    for (int i = 0; i < 200 && !fs::exists(dir_ / "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream(dir_ / "port") >> port_;
    return port_ > 0 ? "" : "the test server did not start";
  }
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    std::filesystem::remove_all(dir_);
  }

  int port() const { return port_; }
  std::filesystem::path served() const { return dir_ / "served"; }
  std::string ca_file() const { return (dir_ / "cert.pem").string(); }
  std::string address(const std::string& path) const { return "https://localhost:" + std::to_string(port_) + path; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace pellucor::testing
