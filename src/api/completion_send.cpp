#include "api/call_api.h"
#include "records/completion.h"
#include "records/exchange_history.h"
#include "records/messages.h"

namespace chat {

void Completion::send() const {
  const std::shared_ptr<ExchangeHistory> window = chat_history_->last(max_short_memory_length_);
  api::call_api(full_initial_, window->to_messages(), api_key_, model_, temperature_, max_tokens_, top_p_,
                frequency_penalty_, presence_penalty_, logit_bias_, user_prefix_, bot_prefix_,
                stream_callback_, progress_callback_, api_base_url_);
}

}  // namespace chat
