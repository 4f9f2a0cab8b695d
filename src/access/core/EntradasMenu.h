#pragma once

// The names of the main menu's entries: the menu is built with them, windows are
// plugged into them, and the access control keeps each group's permissions under them.
// Users files already written carry these spellings, so they stay exactly as they are.
namespace EntradaMenu {

inline constexpr char Arquivo[] = "Arquivos1";
inline constexpr char Empresas[] = "CadastroSimplesNacional1";
inline constexpr char RemessasMovimento[] = "Remessadomovimento1";
inline constexpr char ConsultaDeclaracoes[] = "Consultadeclaraes1";
inline constexpr char ImportarRetorno[] = "ImportaDados";
inline constexpr char ExportarFebraban[] = "E1";
inline constexpr char Pgdas[] = "PGDAS";
inline constexpr char ImportarPgdas[] = "ImportardadosPGDAS1";
inline constexpr char ConsultaDeclaracoesPgdas[] = "ConsultadeclaraesPGDAS1";
inline constexpr char Parcsn[] = "PARCSNParcelamentos1";
inline constexpr char ImportarParcsn[] = "ImportarDadosdeArquivosPARCSN1";
inline constexpr char ConsultaRemessasParcsn[] = "ConsultaRemessas1";
inline constexpr char ConsultaLancamentosParcsn[] = "ConsultaLanamentos1";
inline constexpr char Sair[] = "Sair1";
inline constexpr char Relatorios[] = "Relatrios1";
inline constexpr char ResumoMovimento[] = "ResumodeMovimento1";
inline constexpr char Confronto[] = "Confrontodeclaradorecolhido1";
inline constexpr char Painel[] = "Paineldaarrecadao1";
inline constexpr char Utilitarios[] = "Utilitrios1";
inline constexpr char Calculadora[] = "Calculadora1";
inline constexpr char CopiaSeguranca[] = "Cpiadesegurana1";
inline constexpr char RestaurarCopia[] = "Restaurarcpia1";
inline constexpr char HistoricoOperacoes[] = "Histricodeoperaes1";
inline constexpr char Configuracoes[] = "Configuraes1";
inline constexpr char Parametros[] = "Controle1";
inline constexpr char Usuarios[] = "Usuriosdosistema1";
inline constexpr char Ajuda[] = "Ajuda1";
inline constexpr char Sobre[] = "Sobre1";

// Every entry above (separators are not entries), in menu order.
inline constexpr const char *Todas[] = {
    Arquivo, Empresas, RemessasMovimento, ConsultaDeclaracoes, ImportarRetorno, ExportarFebraban,
    Pgdas, ImportarPgdas, ConsultaDeclaracoesPgdas, Parcsn, ImportarParcsn, ConsultaRemessasParcsn,
    ConsultaLancamentosParcsn, Sair, Relatorios, ResumoMovimento, Confronto, Painel, Utilitarios,
    Calculadora, CopiaSeguranca, RestaurarCopia, HistoricoOperacoes, Configuracoes, Parametros, Usuarios, Ajuda, Sobre,
};

}
