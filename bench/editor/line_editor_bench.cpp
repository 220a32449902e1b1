// The line editor's work for a 1 MB paste (edit, layout and the escape output of its one
// drawing) and for one typed key in a long and in a short input, beside copying the same
// megabyte and counting its line ends.

#include <algorithm>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include "console/edit_model.h"
#include "console/editor_view.h"
#include "console/line_editor.h"
#include "console/term_window.h"

namespace {

namespace detail = line_editor::detail;

// 1 MB of lines of 99 characters, with CR line ends as a terminal pastes them.
const std::string& paste_text() {
  static const std::string text = [] {
    std::string out;
    while (out.size() < (1 << 20)) out += std::string(99, 'p') + "\r";
    return out;
  }();
  return text;
}

void BM_CopyReference(benchmark::State& state) {
  const std::string& text = paste_text();
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(std::count(copy.begin(), copy.end(), '\r'));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paste_text().size()));
}

void BM_PasteOneMegabyte(benchmark::State& state) {
  std::size_t output = 0;
  for (auto _ : state) {
    Term::Model model{"> ", {"AB"}, 2, 1};
    detail::paste(model, paste_text());
    Term::Window window(80, 1);
    detail::View view(1, 24);
    window.print_model(model);
    output = view.update(window).size();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paste_text().size()));
  state.counters["output_bytes"] = static_cast<double>(output);
}

// One typed character and its drawing, with the input holding `text` before the cursor.
void key_in_input(benchmark::State& state, const std::string& text) {
  detail::Session session = detail::start_session("> ", {});
  detail::paste(session.model, text);
  Term::Window window(80, 1);
  detail::View view(1, 24);
  window.print_model(session.model);
  view.update(window);
  const line_editor::CtrlCHook hook;
  const std::function<std::string()> clipboard;
  const detail::KeyContext context{hook, clipboard};
  std::size_t output = 0;
  for (auto _ : state) {
    detail::apply_key(session, 'x', context);
    window.print_model(session.model);
    output = view.update(window).size();
  }
  state.counters["output_bytes"] = static_cast<double>(output);
}

void BM_KeyInLongInput(benchmark::State& state) { key_in_input(state, paste_text()); }
void BM_KeyInShortInput(benchmark::State& state) { key_in_input(state, "a short line"); }

BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOneMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInLongInput)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_KeyInShortInput)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
