#pragma once

namespace config {
class Config;
}

namespace fth {

// Each asks its questions, sends one request and reports what came back;
// failures are printed and end only the operation.

/// "cf": creates a fine-tune task from a file ID, a model and an optional suffix.
void create_fine_tune(const config::Config& config);

/// "lf": fetches the task list and shows the task at the index the user picks.
void list_fine_tunes(const config::Config& config);

/// "rf": shows one task by its ID.
void retrieve_fine_tune(const config::Config& config);

/// "cn": cancels a task by its ID (a POST with an empty body).
void cancel_fine_tune(const config::Config& config);

/// "dm": deletes a fine-tuned model by its name.
void delete_model(const config::Config& config);

}  // namespace fth
