/*
 * Trims an answer before keep_answer judges it, so one of only line feeds counts as empty.
 */
#include "session/answer_text.h"

namespace Corvala {

std::string stored_answer(std::string answer, bool chat_model) {
  if (!chat_model && !answer.empty() && answer.front() == ' ') answer.erase(0, 1);
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

}  // namespace Corvala
