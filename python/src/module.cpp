// vantor._vantor: the engine for scripts and notebooks. The package's __init__ re-exports it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/program/compiler.h"
#include "python/src/py_robot.h"
#include "python/src/py_station.h"
#include "tools/cli/command.h"

namespace pyb = pybind11;

namespace {

// The compiler's messages for text, as a fresh station's program would be compiled. The compiler
// gives lines only: col is 0 and every message is an error.
pyb::list compileText(const std::string& text) {
  vantor::Engine e;
  const vantor::Compiled c = vantor::compile(text, e.exec.compileEnv());
  pyb::list out;
  for (const vantor::CompileError& err : c.errors) {
    pyb::dict d;
    d["line"] = err.line + 1;
    d["col"] = 0;
    d["severity"] = "error";
    d["message"] = err.msg;
    out.append(d);
  }
  return out;
}

}  // namespace

PYBIND11_MODULE(_vantor, m) {
  m.doc() = "Vantor's engine: robots, stations, programs";
  m.attr("__version__") = VANTOR_VERSION;
  // The engine's errors carry a message for the user; bad arguments are the caller's ValueError.
  pyb::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const vantor::cli::UsageError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const vantor::Error& e) {
      PyErr_SetString(PyExc_RuntimeError, e.what());
    }
  });
  vantor::py::bindRobot(m);
  vantor::py::bindStation(m);
  m.def("compile", &compileText, pyb::arg("text"), "The compiler's messages for a program text.");
}
