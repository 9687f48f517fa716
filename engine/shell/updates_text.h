#pragma once
// The update window's numbers and words: the smoothed download speed, the progress line with
// megabytes and time left, and the plain explanation of a failure chosen by its error text.
#include <cstddef>
#include <optional>
#include <string>

namespace vantor {

// The download's speed in bytes per second, sampled at least 0.2 s apart: the first sample as it
// is, later ones blended 0.7 old + 0.3 new.
class SpeedMeter {
public:
  // The download starts at time t (seconds) with nothing received.
  void start(double t);
  void sample(double t, std::size_t got);
  std::optional<double> rate() const { return rate_; }

private:
  double lastT_ = 0;
  std::size_t lastBytes_ = 0;
  std::optional<double> rate_;
};

// Bytes as megabytes (÷ 1 048 576) with one decimal: "2.5".
std::string megabytes(std::size_t bytes);
// " · 1.5 MB/s" above 1 048 576 bytes/s, else " · 300 KB/s"; empty without a rate.
std::string speedText(std::optional<double> rate);
// Seconds rounded up + " s" under a minute, else minutes rounded up + " min".
std::string timeLeftText(double seconds);
// "2.5 of 10.0 MB · 1.5 MB/s · about 6 s left", or without a total "2.5 MB · 1.5 MB/s".
std::string progressLine(std::size_t got, std::optional<std::size_t> total, std::optional<double> rate);
// min(100, 100 × got ÷ total).
int progressPercent(std::size_t got, std::size_t total);

// The failure card's plain explanation for an error text; server names the update server.
std::string failureExplanation(const std::string& error, const std::string& server);

}  // namespace vantor
