#pragma once

namespace config {
class Config;
}

namespace fth {

/// "v": lists the files stored at the API, one line per good record; a bad
/// record gets its error line and the listing goes on.
void view(const config::Config& config);

/// "d": deletes one file by its ID and shows the API's answer as it is.
void delete_(const config::Config& config);

/// "dl": downloads a file's content into the download folder, byte for byte,
/// unless the answer is an API error object (which is reported instead).
void download(const config::Config& config);

}  // namespace fth
