// One QApplication for the whole test program, made before the first test
// and gone after the last. Listing the tests makes none, so the listing
// runs without a screen.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AmbienteQt final : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "teste";
        static char* argv[] = {nome, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kAmbiente =
    ::testing::AddGlobalTestEnvironment(new AmbienteQt);

}  // namespace
