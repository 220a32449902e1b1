/*
 * Sends the completion with only the exchanges that last(max_short_memory_length_) yields, and
 * returns call_api's finish reason. A model_info_ that is set takes precedence over the lookup by
 * model_.
 */
#include "api/call_api.h"
#include "api/models.h"
#include "records/completion.h"
#include "records/exchange_history.h"
#include "records/messages.h"

namespace chat {

std::string Completion::send() const {
  const std::shared_ptr<ExchangeHistory> window = chat_history_->last(max_short_memory_length_);
  return api::call_api(full_initial_, window->to_messages(), api_key_, model_, temperature_, max_tokens_,
                       top_p_, frequency_penalty_, presence_penalty_, logit_bias_, user_prefix_, bot_prefix_,
                       stream_callback_, progress_callback_, api_base_url_,
                       model_info_ ? *model_info_ : api::model_info(model_));
}

}  // namespace chat
