// Helpers of the window tests that meet message boxes: answering them by
// button label, and writing a fixture file.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor::testing {

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Presses, in each message box that comes up, the button with the next label;
// an unknown label escapes the box. Records the titles and texts.
class BoxAnswers {
 public:
  explicit BoxAnswers(std::vector<std::string> labels) : labels_(std::move(labels)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  std::vector<std::string> titles, texts;
  // Runs while each box stands, before it is answered: what happens on the
  // disk while a person reads the question.
  std::function<void()> while_open;

 private:
  void poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    titles.push_back(box->windowTitle().toStdString());
    texts.push_back(box->text().toStdString());
    if (while_open) while_open();
    std::string label = next_ < labels_.size() ? labels_[next_] : "";
    ++next_;
    for (QAbstractButton* b : box->buttons())
      if (b->text().toStdString() == label) return b->click();
    box->reject();
  }
  std::vector<std::string> labels_;
  size_t next_ = 0;
  QTimer timer_;
};

}  // namespace pellucor::testing
