#pragma once

#include <memory>
#include <vector>

#include "curl/request.h"

namespace curl {

/// Runs every request at once on one multi handle, on the calling thread,
/// and returns when all have ended. Each request's own failure is stored in
/// it (read it with RequestObject::rethrow_if_failed); only a failure of the
/// multi interface itself is thrown, as request_failed.
void perform_all(const std::vector<std::shared_ptr<RequestObject>>& requests);

}  // namespace curl
