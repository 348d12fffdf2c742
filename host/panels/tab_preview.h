// The tab preview window (host::show_tab_preview): a bordered window under a
// hovered tab holding editor view 5; it never takes the focus, the keys or
// the mouse.
#pragma once

class QWidget;

namespace pellucor::host {

// The preview window when it exists (null before its first showing).
QWidget* tab_preview_window();

}  // namespace pellucor::host
