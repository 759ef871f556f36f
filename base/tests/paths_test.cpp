/*
 * Checks two folder lookups against the running process: the folder of the test program itself,
 * and the personal folder as HOME changes. HOME is state shared by the whole process, so the
 * second test changes it only through a scoped guard whose destructor puts it back.
 */
#include "base/paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace zmv::base {
namespace {

namespace fs = std::filesystem;

TEST(PastaDoExecutavel, ContemEsteProgramaESemBarraNoFim) {
    const fs::path pasta = pastaDoExecutavel();
    EXPECT_TRUE(pasta.is_absolute()) << pasta;
    EXPECT_TRUE(fs::is_directory(pasta)) << pasta;
    EXPECT_TRUE(fs::exists(pasta / "base_tests")) << pasta;
    const std::string texto = pasta.string();
    ASSERT_FALSE(texto.empty());
    EXPECT_NE(texto.back(), '/');
}

// Sets HOME for one test and puts the old value back.
class HomeTemporario {
  public:
    explicit HomeTemporario(const char* valor) {
        if (const char* atual = std::getenv("HOME")) {
            // Copied at once, because setenv and unsetenv may invalidate the pointer that getenv
            // returned.
            anterior_ = atual;
        }
        if (valor != nullptr) {
            setenv("HOME", valor, 1);
        } else {
            unsetenv("HOME");
        }
    }
    ~HomeTemporario() {
        // An empty optional means HOME was not set at all, which differs from set to an empty
        // string, so it is removed again.
        if (anterior_) {
            setenv("HOME", anterior_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    HomeTemporario(const HomeTemporario&) = delete;
    HomeTemporario& operator=(const HomeTemporario&) = delete;

  private:
    std::optional<std::string> anterior_;
};

TEST(PastaPessoal, HomeOuContaDoUsuario) {
    {
        const HomeTemporario home("/tmp/casa do usuario");
        EXPECT_EQ(pastaPessoal(), fs::path("/tmp/casa do usuario"));
    }
    const passwd* conta = getpwuid(getuid());
    ASSERT_NE(conta, nullptr);
    // The cast gives both items the type const char*; a bare nullptr beside a literal would not
    // deduce one list type.
    for (const char* valor : {static_cast<const char*>(nullptr), ""}) {
        const HomeTemporario home(valor);
        EXPECT_EQ(pastaPessoal(), fs::path(conta->pw_dir)) << (valor ? "HOME vazio" : "sem HOME");
    }
}

}  // namespace
}  // namespace zmv::base
