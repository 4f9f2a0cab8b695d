/*
 * Manages the users file behind the usuario subcommands: add, change password, remove, list, and
 * create a demonstration administrator. Each action reads the whole register with
 * CadastroUsuarios::ler, changes it in memory, and writes it back with gravar only after every
 * check has passed, so a refusal leaves the file untouched. New passwords come from the terminal
 * without echo, or from a single line when input is not a terminal; only their hash is stored.
 * ErroUsuarios becomes exit code 1, and usage errors return 2.
 */
#include "cli/Cli.h"
#include "access/core/CadastroUsuarios.h"
#include "access/ControleAcesso.h"
#include "access/core/Senha.h"

#include <QDir>
#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

// When set, password lines are read from this stream instead of standard input.
FILE *entradaSenhaCli = nullptr;

namespace {

const QString kGrupoAdministradores = QStringLiteral("ADMINISTRADORES");
const QString kGrupoUsuarios = QStringLiteral("USUARIOS");
const QString kUsuarioDemo = QStringLiteral("DEMO");

FILE *entrada()
{
    return entradaSenhaCli ? entradaSenhaCli : stdin;
}

// Chooses between the two-prompt, no-echo reading and the single-line reading in lerSenhaNova.
bool ehTerminal(FILE *f)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(f));
#else
    return isatty(fileno(f));
#endif
}

// One line without its line break; a null string at end of input.
QString lerLinha(FILE *f)
{
    QByteArray linha;
    int ch;
    bool leu = false;
    // Reads byte by byte up to a newline or end of input. leu distinguishes an empty line, which
    // gives an empty non-null string, from end of input before any byte.
    while ((ch = std::fgetc(f)) != EOF) {
        leu = true;
        if (ch == '\n')
            break;
        linha.append(char(ch));
    }
    // A trailing carriage return is dropped, so CRLF input reads the same as LF.
    if (linha.endsWith('\r'))
        linha.chop(1);
    QString texto = leu ? QString::fromLocal8Bit(linha) : QString();
    if (leu && texto.isNull())
        texto = QLatin1String("");
    // The raw bytes are overwritten before the buffer is released, so the typed text does not
    // remain in it.
    linha.fill('\0');
    return texto;
}

// Echo is switched off only for as long as the line is typed.
QString lerSemEco(FILE *f, CliContexto &c, const QString &pergunta)
{
    c.err << pergunta << Qt::flush;
#ifdef Q_OS_WIN
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modo = 0;
    GetConsoleMode(h, &modo);
    SetConsoleMode(h, modo & ~DWORD(ENABLE_ECHO_INPUT));
    const QString s = lerLinha(f);
    SetConsoleMode(h, modo);
#else
    termios antes{};
    // When the stream has no terminal attributes, tcgetattr fails and the line is read with the
    // settings untouched. TCSAFLUSH also discards any input pending at the switch.
    const bool ok = tcgetattr(fileno(f), &antes) == 0;
    if (ok) {
        termios semEco = antes;
        semEco.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fileno(f), TCSAFLUSH, &semEco);
    }
    const QString s = lerLinha(f);
    if (ok)
        tcsetattr(fileno(f), TCSAFLUSH, &antes);
#endif
    // With echo off, the typed Enter is not shown, so the line break is written here.
    c.err << Qt::endl;
    return s;
}

// The new password: typed twice on a terminal, else one line of standard input.
// Empty (after a message) when there is none or the two differ.
QString lerSenhaNova(CliContexto &c)
{
    FILE *f = entrada();
    QString senha;
    if (ehTerminal(f)) {
        senha = lerSemEco(f, c, QStringLiteral("Senha: "));
        const QString confirmacao = lerSemEco(f, c, QStringLiteral("Confirme a senha: "));
        // Both entries are compared after normalization, but the text returned, and hashed later,
        // is the one typed first.
        if (Senha::normalizar(senha) != Senha::normalizar(confirmacao)) {
            c.erro(QStringLiteral("A confirmação não confere com a senha."));
            return {};
        }
    } else {
        // Piped input gets no confirmation: the one line read is the password.
        senha = lerLinha(f);
    }
    if (Senha::normalizar(senha).isEmpty()) {
        c.erro(QStringLiteral("A senha não pode ser vazia."));
        return {};
    }
    return senha;
}

QString arquivo(CliContexto &c)
{
    const QString a = c.opcao(QStringLiteral("usuarios"));
    // Without --usuarios, the file is RDusers.RDA in the executable's folder.
    return a.isEmpty() ? QDir(c.pastaExecutavel).filePath(QStringLiteral("RDusers.RDA")) : a;
}

// A group that does not exist yet is created: for an administrator with access to every
// entry of the menu (so the new administrator can reach "Usuários do sistema"), otherwise
// with none until an administrator grants it.
void garantirGrupo(CliContexto &c, CadastroUsuarios &cad, const QString &nome, bool administrador)
{
    // An existing group is kept exactly as it is, even when the new user is an administrator.
    if (cad.grupo(nome))
        return;
    cad.grupos.append(Grupo{nome, administrador ? 1 : 0, {}});
    c.mensagem(administrador
                   ? QStringLiteral("Grupo %1 criado com acesso a todas as entradas do menu.").arg(nome)
                   : QStringLiteral("Grupo %1 criado sem acesso às entradas do menu; defina as "
                                    "permissões em Configurações > Usuários do sistema.").arg(nome));
}

int uso(CliContexto &c)
{
    c.erro(QStringLiteral(
        "Uso: simples-cli usuario adicionar NOME [--admin] [--grupo GRUPO] [--usuarios ARQUIVO]\r"
        "     simples-cli usuario senha NOME [--usuarios ARQUIVO]\r"
        "     simples-cli usuario remover NOME [--usuarios ARQUIVO]\r"
        "     simples-cli usuario listar [--usuarios ARQUIVO]\r"
        "     simples-cli usuario demo [--usuarios ARQUIVO]"));
    return 2;
}

int adicionar(CliContexto &c, const QString &caminho, const QString &nomeDigitado)
{
    CadastroUsuarios cad = CadastroUsuarios::ler(caminho);
    const QString nome = CadastroUsuarios::normalizarNome(nomeDigitado);
    // An empty name and the master's name are both refused after normalization.
    if (nome.isEmpty() || nome == QLatin1String(ControleAcesso::NomeMestre)) {
        c.erro(nome.isEmpty() ? QStringLiteral("Informe o nome do usuário.")
                              : QStringLiteral("O nome %1 é reservado ao usuário mestre.").arg(nome));
        return 1;
    }
    if (cad.usuario(nome)) {
        c.erro(QStringLiteral("Já existe um usuário com o nome %1.").arg(nome));
        return 1;
    }
    const bool admin = c.temOpcao(QStringLiteral("admin"));
    QString grupo = CadastroUsuarios::normalizarNome(c.opcao(QStringLiteral("grupo")));
    if (grupo.isEmpty())
        grupo = admin ? kGrupoAdministradores : kGrupoUsuarios;
    // The password is read before any change to cad, so a mismatch or an empty entry returns 1
    // without creating the group or writing the file.
    const QString senha = lerSenhaNova(c);
    if (senha.isEmpty())
        return 1;
    garantirGrupo(c, cad, grupo, admin);
    cad.usuarios.append(Usuario{nome, Senha::gerarHash(senha), grupo, admin, QDate()});
    cad.gravar(caminho);
    c.mensagem(QStringLiteral("Usuário %1 incluído no grupo %2%3.")
                   .arg(nome, grupo, admin ? QStringLiteral(" como administrador") : QString()));
    // A group that grants nothing leaves its users with an empty menu: say so now, not
    // when the user first logs in.
    const Grupo *g = cad.grupo(grupo);
    // For example, a group just created by garantirGrupo without --admin grants nothing, so the
    // warning is printed. A user added with --admin never gets it.
    const bool algumAcesso = admin || (g && (g->nivelPadrao > 0
                                             || std::any_of(g->niveis.cbegin(), g->niveis.cend(),
                                                            [](int n) { return n > 0; })));
    if (!algumAcesso)
        c.mensagem(QStringLiteral("Atenção: o grupo %1 não tem acesso a nenhuma entrada do menu; "
                                  "ao entrar, %2 verá o menu vazio. Um administrador concede os "
                                  "níveis de acesso do grupo em Configurações > Usuários do "
                                  "sistema (ou crie o usuário com --admin).")
                       .arg(grupo, nome));
    return 0;
}

int trocarSenha(CliContexto &c, const QString &caminho, const QString &nome)
{
    CadastroUsuarios cad = CadastroUsuarios::ler(caminho);
    Usuario *u = cad.usuario(nome);
    if (!u) {
        c.erro(QStringLiteral("Usuário %1 não encontrado.").arg(CadastroUsuarios::normalizarNome(nome)));
        return 1;
    }
    const QString senha = lerSenhaNova(c);
    if (senha.isEmpty())
        return 1;
    // Only the hash is replaced; the group, the administrator flag and the expiry date are kept.
    u->hash = Senha::gerarHash(senha);
    const QString n = u->nome;
    cad.gravar(caminho);
    c.mensagem(QStringLiteral("Senha do usuário %1 alterada.").arg(n));
    return 0;
}

int remover(CliContexto &c, const QString &caminho, const QString &nome)
{
    CadastroUsuarios cad = CadastroUsuarios::ler(caminho);
    const Usuario *u = cad.usuario(nome);
    if (!u) {
        c.erro(QStringLiteral("Usuário %1 não encontrado.").arg(CadastroUsuarios::normalizarNome(nome)));
        return 1;
    }
    // The name is copied because removeIf destroys the record u points to.
    const QString n = u->nome;
    // The last administrator cannot be removed. With two administrators, either may be removed,
    // which leaves one.
    if (u->administrador && cad.administradores() == 1) {
        c.erro(QStringLiteral("%1 é o único administrador e não pode ser excluído.").arg(n));
        return 1;
    }
    cad.usuarios.removeIf([&](const Usuario &x) { return x.nome == n; });
    cad.gravar(caminho);
    c.mensagem(QStringLiteral("Usuário %1 excluído.").arg(n));
    return 0;
}

int listar(CliContexto &c, const QString &caminho)
{
    const CadastroUsuarios cad = CadastroUsuarios::ler(caminho);
    if (cad.usuarios.isEmpty()) {
        c.mensagem(QStringLiteral("Nenhum usuário cadastrado."));
        return 0;
    }
    auto linha = [](const QString &a, const QString &b, const QString &d, const QString &e) {
        // Columns are padded to 20, 20 and 13 characters and trailing padding is trimmed, so a
        // user without an expiry date leaves no trailing spaces.
        return QStringLiteral("%1 %2 %3 %4").arg(a, -20).arg(b, -20).arg(d, -13).arg(e).trimmed();
    };
    c.mensagem(linha(QStringLiteral("USUÁRIO"), QStringLiteral("GRUPO"),
                     QStringLiteral("ADMINISTRADOR"), QStringLiteral("ACESSO ATÉ")));
    for (const Usuario &u : cad.usuarios)
        c.mensagem(linha(u.nome, u.grupo, u.administrador ? QStringLiteral("sim") : QStringLiteral("não"),
                         u.validade.isValid() ? u.validade.toString(QStringLiteral("dd/MM/yyyy"))
                                              : QString()));
    return 0;
}

// For a demonstration installation: an administrator with a generated password, printed
// this once. Does nothing when the file already has an administrator.
int demo(CliContexto &c, const QString &caminho)
{
    CadastroUsuarios cad = CadastroUsuarios::ler(caminho);
    // Once any administrator exists, the command succeeds silently, so running it again never adds
    // a second one.
    if (cad.temAdministrador())
        return 0;
    // With no administrator in the file, an existing DEMO user can only be a regular one, and it
    // is not promoted.
    if (cad.usuario(kUsuarioDemo)) {
        c.erro(QStringLiteral("Já existe um usuário %1 que não é administrador.").arg(kUsuarioDemo));
        return 1;
    }
    // The generated password is shown once, by the message below; the file keeps only its hash.
    const QString senha = Senha::gerarAleatoria(10);
    if (!cad.grupo(kGrupoAdministradores))
        cad.grupos.append(Grupo{kGrupoAdministradores, 1, {}});
    cad.usuarios.append(Usuario{kUsuarioDemo, Senha::gerarHash(senha), kGrupoAdministradores, true, QDate()});
    cad.gravar(caminho);
    c.mensagem(QStringLiteral("Usuário: %1\rSenha: %2").arg(kUsuarioDemo, senha));
    return 0;
}

}

int cmdUsuario(CliContexto &c)
{
    const QStringList args = c.posicionais();
    if (args.isEmpty())
        return uso(c);
    const QString acao = args.first();
    const QString caminho = arquivo(c);
    try {
        // Each action needs exactly its own argument count. Anything else, such as a missing NAME,
        // falls through to the usage text and returns 2.
        if (acao == QLatin1String("adicionar") && args.size() == 2)
            return adicionar(c, caminho, args[1]);
        if (acao == QLatin1String("senha") && args.size() == 2)
            return trocarSenha(c, caminho, args[1]);
        if (acao == QLatin1String("remover") && args.size() == 2)
            return remover(c, caminho, args[1]);
        if (acao == QLatin1String("listar") && args.size() == 1)
            return listar(c, caminho);
        if (acao == QLatin1String("demo") && args.size() == 1)
            return demo(c, caminho);
    } catch (const ErroUsuarios &e) {
        c.erro(e.message());
        return 1;
    }
    return uso(c);
}
