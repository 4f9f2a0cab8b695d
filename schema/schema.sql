-- The application's own objects. Identifiers are unquoted (case-insensitive).
-- Keys taken as MAX + 1 have a descending index: Firebird answers MAX only from one.

create table simples_cadastro (
  sc_codsimples   integer not null,
  sc_codempresa   integer,
  sc_cnpj         varchar(14),
  sc_razaosocial  varchar(50),
  sc_endereco     varchar(50),
  sc_cnae         varchar(7),
  constraint pk_simples_cadastro primary key (sc_codsimples)
);
create descending index idx_sc_codsimples_desc on simples_cadastro (sc_codsimples);
create index idx_sc_cnpj on simples_cadastro (sc_cnpj);

create table simples_remessa (
  sr_sequencia    integer not null,
  sr_nroremessa   integer,
  sr_dtgeracao    date,
  sr_bancoarrec   varchar(3),
  sr_qtregistros  integer,
  sr_vrtotal      numeric(18,2),
  sr_vrprincipal  numeric(18,2),
  sr_vrmulta      numeric(18,2),
  sr_vrjuros      numeric(18,2),
  sr_dtcontabil   date,
  constraint pk_simples_remessa primary key (sr_sequencia)
);
create descending index idx_sr_sequencia_desc on simples_remessa (sr_sequencia);
create index idx_sr_dtcontabil on simples_remessa (sr_dtcontabil);
create index idx_sr_nroremessa on simples_remessa (sr_nroremessa, sr_dtgeracao);

create table simples_movimento (
  sm_sequencia    integer not null,
  sm_codsimples   integer not null,
  sm_seqremessa   integer not null,
  sm_dtarrec      date,
  sm_dtvencto     date,
  sm_mes          integer,
  sm_ano          integer,
  sm_vrprincipal  numeric(18,2),
  sm_vrmulta      numeric(18,2),
  sm_vrjuros      numeric(18,2),
  sm_vraut        numeric(18,2),
  sm_nroaut       varchar(30),
  sm_banco        varchar(3),
  sm_agencia      varchar(4),
  sm_nroguia      varchar(20),
  sm_vrrec_pserv  numeric(18,2),
  sm_aliq_iss     numeric(9,2),
  constraint pk_simples_movimento primary key (sm_sequencia),
  constraint fk_sm_cadastro foreign key (sm_codsimples)
    references simples_cadastro (sc_codsimples),
  constraint fk_sm_remessa foreign key (sm_seqremessa)
    references simples_remessa (sr_sequencia) on delete cascade
);
create descending index idx_sm_sequencia_desc on simples_movimento (sm_sequencia);
-- What a company paid for one assessment period (declared versus paid).
create index idx_sm_codsimples_periodo on simples_movimento (sm_codsimples, sm_ano, sm_mes);

create table simples_pgdas (
  pgdas_codigo          integer not null,
  pgdas_cnpj            varchar(14),
  pgdas_razaosocial     varchar(56),
  pgdas_mesapuracao     smallint,
  pgdas_anoapuracao     smallint,
  pgdas_anomesapuracao  integer,
  pgdas_nropgto         varchar(17),
  pgdas_vrprincipal     numeric(18,2),
  pgdas_dtvencto        date,
  pgdas_codrecprinc     varchar(4),
  pgdas_vrrecprinc      numeric(18,2),
  pgdas_codrecmulta     varchar(4),
  pgdas_vrrecmulta      numeric(18,2),
  pgdas_codrecjuros     varchar(4),
  pgdas_vrrecjuros      numeric(18,2),
  pgdas_codmunicipio    varchar(4),
  pgdas_dtiniarq        date,
  pgdas_dtfinalarq      date,
  pgdas_linhas          integer,
  pgdas_dtimportacao    date,
  pgdas_codsimples      integer,
  -- 1: a later file of the same (CNPJ, period) superseded the row; null: its file is the
  -- newest, for the rows up to simples_pgdas_vigencia.pv_ate (see VigenciaPgdas).
  pgdas_substituida     smallint,
  constraint pk_simples_pgdas primary key (pgdas_codigo)
);
create descending index idx_pgdas_codigo_desc on simples_pgdas (pgdas_codigo);
create index idx_pgdas_arquivo on simples_pgdas (pgdas_dtiniarq, pgdas_dtfinalarq, pgdas_linhas);
create index idx_pgdas_cnpj on simples_pgdas (pgdas_cnpj);
create index idx_pgdas_anomes on simples_pgdas (pgdas_anomesapuracao);
create index idx_pgdas_cnpj_anomes on simples_pgdas (pgdas_cnpj, pgdas_anomesapuracao);
-- The key up to which the rows of simples_pgdas have pgdas_substituida judged.
create table simples_pgdas_vigencia (
  pv_ate  integer not null
);
insert into simples_pgdas_vigencia (pv_ate) values (0);

create table parcsn_remessa (
  pr_sequencia    integer not null,
  pr_dtini        date,
  pr_dtfim        date,
  pr_novosparc    integer,
  pr_dtcadastro   date,
  pr_hrcadastro   time,
  pr_nomearquivo  varchar(100),
  constraint pk_parcsn_remessa primary key (pr_sequencia)
);
create index idx_pr_periodo on parcsn_remessa (pr_dtini, pr_dtfim);

create table parcsn_registros (
  pr_sequencia      integer not null,
  pr_seqremessa     integer,
  pr_nroparc        integer,
  pr_dtpedido       date,
  pr_codsituacao    integer,
  pr_situacao       varchar(50),
  pr_dtsituacao     date,
  pr_dtconsolidacao date,
  pr_vrtotal        numeric(18,2),
  pr_qtparcelas     integer,
  pr_vrparcela      numeric(18,2),
  pr_codempresa     integer,
  pr_cnpj           varchar(14),
  constraint pk_parcsn_registros primary key (pr_sequencia)
);
create index idx_pr_seqremessa on parcsn_registros (pr_seqremessa);
create index idx_pr_cnpj on parcsn_registros (pr_cnpj);

create table parcsn_debitos (
  pd_sequencia     integer not null,
  pd_seqregistro   integer,
  pd_dtapuracao    date,
  pd_dtvenc        date,
  pd_nroprocesso   varchar(20),
  pd_vroriginal    numeric(18,2),
  pd_vratualizado  numeric(18,2),
  constraint pk_parcsn_debitos primary key (pd_sequencia)
);
create index idx_pd_seqregistro on parcsn_debitos (pd_seqregistro);

create table parcsn_pagamentos (
  pp_sequencia   integer not null,
  pp_seqremessa  integer,
  pp_nroparc     integer,
  pp_dtvenc      date,
  pp_nroguia     varchar(20),
  pp_codempresa  integer,
  pp_cnpj        varchar(14),
  constraint pk_parcsn_pagamentos primary key (pp_sequencia)
);
create index idx_pp_seqremessa on parcsn_pagamentos (pp_seqremessa);

create generator gen_parcsn_remessa;
create generator gen_parcsn_registros;
create generator gen_parcsn_debitos;
create generator gen_parcsn_pagamentos;

-- The writing imports take turns on this row (see TravaImportacao): they read keys as
-- MAX + 1 and would clash if two ran at once against a server.
create table simples_trava (
  st_nome   varchar(20) not null,
  st_desde  timestamp,
  constraint pk_simples_trava primary key (st_nome)
);
insert into simples_trava (st_nome) values ('IMPORTACAO');

-- The operations journal (see HistoricoOperacoes): one row per import, export, backup or
-- restore, its start committed before the work begins. so_conexao is the attachment that
-- runs it: a row still 'A' whose attachment is gone was interrupted. so_remessa and
-- so_linha let an interrupted PARCSN import continue where it stopped.
create table simples_operacao (
  so_sequencia  integer not null,
  so_tipo       varchar(12),
  so_arquivo    varchar(255),
  so_tamanho    bigint,
  so_sha256     varchar(64),
  so_usuario    varchar(60),
  so_maquina    varchar(100),
  so_inicio     timestamp,
  so_fim        timestamp,
  so_situacao   char(1),
  so_registros  integer,
  so_mensagem   varchar(1000),
  so_conexao    bigint,
  so_remessa    integer,
  so_linha      integer,
  constraint pk_simples_operacao primary key (so_sequencia)
);
create index idx_so_inicio on simples_operacao (so_inicio);
create index idx_so_sha256 on simples_operacao (so_sha256);
create generator gen_simples_operacao;

-- A line a PARCSN import stored (see HistoricoOperacoes::ContadorLinhas), with the largest
-- keys it had used in each table: one row inserted in the commit of every thousandth
-- stored line (and of a debt with no plan), folded into so_linha / so_registros when the
-- run ends; a continuation removes the remittance's rows above those keys. Only
-- inserted, never updated: the journal row updated in every commit kept a version per
-- line alive under the import's retained transaction. Keys are null in rows of a version
-- that wrote one every line.
create table simples_operacao_linha (
  sol_operacao         integer not null,
  sol_linha            integer not null,
  sol_registros        integer not null,
  sol_chave_registro   integer,
  sol_chave_debito     integer,
  sol_chave_pagamento  integer
);

-- Figures the panel counts over millions of rows, kept with the state of the data they
-- came from (see ResumoGuardado); EXCLUSOES counts the remittances deleted.
create table simples_resumo (
  rs_chave  varchar(60) not null,
  rs_selo   varchar(250),
  rs_valor  varchar(32000),
  constraint pk_simples_resumo primary key (rs_chave)
);
insert into simples_resumo (rs_chave, rs_selo) values ('EXCLUSOES', '0');
-- Every user moves the counter when deleting and keeps what the panel counted.
grant select, insert, update on simples_resumo to public;
