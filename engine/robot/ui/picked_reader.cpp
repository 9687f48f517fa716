/*
 * Wraps the host command read_picked_file as a file reader: the disk path goes in as its argument
 * and the bytes come back as a string, zero bytes included. No answer, a host error or another
 * kind of answer throws Error.
 */
#include "engine/robot/ui/picked_reader.h"

#include "engine/core/error.h"
#include "host/command_table.h"

namespace vantor {

std::shared_ptr<const FileSet::Reader> pickedFileReader(const CommandTable& table) {
  return std::make_shared<const FileSet::Reader>([&table](const std::filesystem::path& diskPath) -> std::string {
    Request request;
    request.args = {{"path", diskPath.string()}};
    const std::optional<HostAnswer> answer = table.run("read_picked_file", request);
    if (!answer) throw Error("The host cannot read picked files");
    if (const Bytes* bytes = std::get_if<Bytes>(&*answer)) return std::string(bytes->begin(), bytes->end());
    if (const HostError* error = std::get_if<HostError>(&*answer)) throw Error(error->text);
    throw Error("read_picked_file answered no bytes");
  });
}

}  // namespace vantor
