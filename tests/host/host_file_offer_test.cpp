// The engine's downloads under the host: through the host's commands to its Save dialog and back
// as notifications, with no window.
#include "engine/core/host_file_offer.h"

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/download.h"
#include "engine/core/queue_executor.h"
#include "host/host_runner.h"
#include "support/file_exchange_rig.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class HostFileOfferTest : public test::FileExchangeRig {
protected:
  // Puts kind and text into one string, such as "ok: Saved" and the path, so one comparison covers
  // both.
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& t : e.toast.items()) out.push_back(t.kind + ": " + t.text);
    return out;
  }

  // The members build on each other in this order: host uses executor, offer uses host, and the
  // context points to both executor and offer. The context is destroyed first, while what it
  // points to still exists.
  QueueExecutor executor;
  HostRunner host{table, executor};
  HostFileOffer offer{host};
  CoreContext e{{.executor = &executor, .fileOffer = &offer}};
};

TEST_F(HostFileOfferTest, DownloadsSaveThroughTheHostAndToastTheOutcome) {
  const fs::path urdf = dir / "robot.urdf";
  // The answers are used in the order they are queued, one for each download: a good path, a
  // cancel, and a path in a folder that does not exist.
  save.answer(urdf);
  save.answer(std::nullopt);
  save.answer(dir / "no such folder" / "prog.mod");

  download(e, "robot.urdf", "<robot name=\"a\"/>", "application/xml");
  download(e, "prog.mod", "MODULE m");
  download(e, "prog.mod", "MODULE m");
  EXPECT_TRUE(toasts().empty()) << "answers arrive on the engine's thread";
  // Until the queue is drained no outcome reaches the engine, which is why the list of toasts was
  // still empty above.
  executor.drain();

  EXPECT_EQ(readAll(urdf), "<robot name=\"a\"/>");
  const std::vector<std::string> shown = toasts();
  // Three downloads give two toasts, because a cancelled save says nothing.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "ok: Saved " + urdf.string());
  // Only the start is compared, as the message may go on after the folder's name.
  EXPECT_TRUE(shown[1].starts_with("error: Could not save: cannot write " + (dir / "no such folder").string()))
      << shown[1];
  ASSERT_EQ(save.asked().size(), 3u);
  EXPECT_EQ(save.asked()[0].filters.front().name, "URDF file");
}

TEST_F(HostFileOfferTest, BytesTravelRawUnderAnAsciiName) {
  const fs::path webm = dir / "take.webm";
  const fs::path csv = dir / "signals.csv";
  save.answer(webm);
  save.answer(csv);
  // Six bytes with a zero among them, so the length has to be given here as well.
  const std::string video("\x1a\x45\xdf\xa3\0\x80", 6);
  download(e, "prise caf\xc3\xa9.webm", video, "video/webm");
  download(e, "signals.csv", std::string("t;q\n0;\xff\n"), "text/csv");  // not UTF-8: bytes too
  executor.drain();

  EXPECT_EQ(readAll(webm), video);
  EXPECT_EQ(readAll(csv), std::string("t;q\n0;\xff\n"));
  ASSERT_EQ(save.asked().size(), 2u);
  // The two UTF-8 bytes of the accented letter become a single underscore. Sent as it was, the
  // name would be rejected by save_bytes and the dialog would suggest "file.bin".
  EXPECT_EQ(save.asked()[0].suggestedName, "prise caf_.webm");
  EXPECT_EQ(toasts(), (std::vector<std::string>{"ok: Saved " + webm.string(), "ok: Saved " + csv.string()}));
}

}  // namespace
}  // namespace vantor
