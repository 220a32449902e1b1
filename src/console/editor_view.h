#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Term {
class Window;
}

namespace line_editor::detail {

/// What the screen shows of the editor's window, so that a new drawing writes only the rows
/// that changed. The window's row 1 sits at screen row `top`, which falls below 1 when the
/// window is taller than the screen.
class View {
 public:
  View(long top, std::size_t screen_rows);

  /// The escape string that brings the screen to `window`. When the window's last row would
  /// fall below the screen, the drawing moves up so that its last row is the screen's last row;
  /// the rows scrolled out are written first, so that they stay complete above. When the
  /// cursor's row is above the screen, the drawing moves down until it is the first row.
  std::string update(const Term::Window& window);

  /// The escape string that ends the input: the window's last row on the screen and the
  /// terminal cursor at the start of the row below it.
  std::string finish(const Term::Window& window);

  /// Forgets what the screen shows (after a resize): the next update draws every visible row.
  void reset(long top, std::size_t screen_rows);

  long top() const { return top_; }

 private:
  void move_to(long top, const Term::Window& window, std::string& out);
  void draw_visible(const Term::Window& window, std::string& out);

  long top_;
  long rows_;
  std::vector<std::optional<std::string>> shown_;
};

}  // namespace line_editor::detail
