/*
 * Collects a login, tests it and remembers the part that may be written down. The dialog starts
 * from a given Login, and its accept() lets it close only after the supplied check returns no
 * error. verificarNoBanco() is one such check, making a real connection and turning a failure into
 * text for the user. lembrado() and lembrar() share the same two keys, so a change to one needs
 * the same change in the other.
 */
#include "launcher/login.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <exception>

#include "db/firebird.h"

namespace zmv::launcher {

// Works once per run: the value is copied before the variable is removed, so a second call returns
// an empty string.
QString senhaDaDemo() {
    QString senha = qEnvironmentVariable("ZMV_DEMO_PASSWORD");
    qunsetenv("ZMV_DEMO_PASSWORD");
    return senha;
}

// Failures arrive as exceptions derived from std::exception, and their what() becomes the returned
// reason.
std::optional<QString> verificarNoBanco(const Login& login) {
    try {
        db::FirebirdConnection conexao;
        conexao.setConnectionString(login.banco.toStdString());
        conexao.setCredentials({login.usuario.toStdString(), login.senha.toStdString()});
        conexao.connect();
        conexao.disconnect();
        return std::nullopt;
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

// A missing file or key gives an empty string, and senha is left empty for the caller to fill.
Login lembrado(const std::filesystem::path& arquivo) {
    const QSettings ini(QString::fromStdString(arquivo.string()), QSettings::IniFormat);
    Login l;
    l.banco = ini.value(QStringLiteral("login/banco")).toString();
    l.usuario = ini.value(QStringLiteral("login/usuario")).toString();
    return l;
}

void lembrar(const std::filesystem::path& arquivo, const Login& login) {
    QSettings ini(QString::fromStdString(arquivo.string()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("login/banco"), login.banco);
    ini.setValue(QStringLiteral("login/usuario"), login.usuario);
    // Writes the file now instead of waiting for the QSettings object to go. Other keys in it,
    // such as the window's geometry, are kept.
    ini.sync();
}

JanelaLogin::JanelaLogin(const Login& inicial, Verificacao verificar, QWidget* pai)
    : QDialog(pai),
      verificar_(std::move(verificar)),
      banco_(new QLineEdit(inicial.banco)),
      usuario_(new QLineEdit(inicial.usuario)),
      senha_(new QLineEdit(inicial.senha)) {
    setWindowTitle(QStringLiteral("ZMV — Entrar"));
    setObjectName(QStringLiteral("JanelaLogin"));
    banco_->setObjectName(QStringLiteral("banco"));
    usuario_->setObjectName(QStringLiteral("usuario"));
    senha_->setObjectName(QStringLiteral("senha"));
    senha_->setEchoMode(QLineEdit::Password);
    banco_->setMinimumWidth(360);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Banco de dados:"), banco_);
    campos->addRow(QStringLiteral("Usuário:"), usuario_);
    campos->addRow(QStringLiteral("Senha:"), senha_);

    auto* botoes = new QDialogButtonBox;
    QPushButton* entrar = botoes->addButton(QStringLiteral("Entrar"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("Sair"), QDialogButtonBox::RejectRole);
    entrar->setDefault(true);
    connect(botoes, &QDialogButtonBox::accepted, this, &JanelaLogin::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &JanelaLogin::reject);

    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(botoes);

    // Focus goes to the first field still to be filled: with a database but no user name, that is
    // usuario_.
    if (inicial.banco.isEmpty()) {
        banco_->setFocus();
    } else if (inicial.usuario.isEmpty()) {
        usuario_->setFocus();
    } else {
        senha_->setFocus();
    }
}

Login JanelaLogin::login() const {
    // Spaces around the database and user name are dropped, but the password is taken exactly as
    // typed, since a space can belong to it.
    return {banco_->text().trimmed(), usuario_->text().trimmed(), senha_->text()};
}

// Returning early leaves the dialog open with its fields intact; only QDialog::accept() ends it
// with success.
void JanelaLogin::accept() {
    const Login l = login();
    if (l.banco.isEmpty() || l.usuario.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Informe o banco de dados e o usuário."));
        return;
    }
    // An empty function means no check, and the login is then accepted as entered.
    if (verificar_) {
        if (const auto erro = verificar_(l)) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("Não foi possível entrar:\n") + *erro);
            return;
        }
    }
    QDialog::accept();
}

}  // namespace zmv::launcher
