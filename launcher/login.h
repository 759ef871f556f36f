#pragma once
// The launcher's login: connection string, user name and password. The
// password stays in memory; what is remembered between runs (in
// zmv-launcher.ini beside the launcher) is the connection string and the
// user name only.
#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QLineEdit;

namespace zmv::launcher {

struct Login {
    QString banco;
    QString usuario;
    QString senha;
};

// Tries the login: nothing when it works, the reason when it does not.
using Verificacao = std::function<std::optional<QString>(const Login&)>;

// Attaches to the database with the login and lets go again.
std::optional<QString> verificarNoBanco(const Login& login);

// The demo's password from the environment (ZMV_DEMO_PASSWORD), taken out
// of it: no process the launcher starts afterwards (the desktop's
// application opened after an export) inherits it.
QString senhaDaDemo();

// Connection string and user name of the last login.
Login lembrado(const std::filesystem::path& arquivo);
void lembrar(const std::filesystem::path& arquivo, const Login& login);

class JanelaLogin final : public QDialog {
  public:
    JanelaLogin(const Login& inicial, Verificacao verificar, QWidget* pai = nullptr);
    Login login() const;

    void accept() override;

  private:
    Verificacao verificar_;
    QLineEdit* banco_;
    QLineEdit* usuario_;
    QLineEdit* senha_;
};

}  // namespace zmv::launcher
