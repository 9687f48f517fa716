#pragma once
// vantor.Station: a station file held as its document. Reading and editing (robots, scene, programs,
// placements) work on the document; robot(), run() and render() open it in an engine of their own,
// so a Station never carries state from one run into the next.
#include <string>

#include <nlohmann/json.hpp>

#include "python/src/py_robot.h"

namespace vantor::py {

class PyStation {
public:
  // The bytes of a station file ({ meta, data } or the data document alone); ValueError with the
  // engine's message when it is no usable station.
  explicit PyStation(const std::string& bytes);
  static PyStation fromPath(const std::string& path);

  std::string name() const;
  pyb::list robots() const;
  // The robot's index for its name or index; ValueError for neither.
  size_t robotIndex(const pyb::object& which) const;
  // The robot as the station has it: its placement applied, so fk answers world frames.
  PyRobot robot(const pyb::object& which) const;
  pyb::object scene() const;
  pyb::dict programs() const;
  void setPlacement(const pyb::object& which, const pyb::sequence& xyz, const pyb::sequence& rpy);
  pyb::tuple placement(const pyb::object& which) const;
  void setProgram(const pyb::object& which, const std::string& text);
  pyb::bytes toBytes() const;
  pyb::dict run(const pyb::object& robot, double maxTime, double dt, double override) const;
  pyb::object render(int width, int height, bool png, const pyb::object& robot) const;

private:
  nlohmann::ordered_json& data() { return wrapped_ ? file_["data"] : file_; }
  const nlohmann::ordered_json& data() const { return wrapped_ ? file_["data"] : file_; }
  // The data document with the given robot (none: the stored one) active.
  nlohmann::json dataWithActive(const pyb::object& robot) const;

  nlohmann::ordered_json file_;
  bool wrapped_ = false;
};

void bindStation(pyb::module_& m);

}  // namespace vantor::py
