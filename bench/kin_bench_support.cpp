// The robots and the KDL reference chain of the kinematics tests, compiled into the bench as well.
#include "tests/support/kdl_chain.cpp"
#include "tests/support/kin_fixtures.cpp"
