-- Simple versions of the tax administration system's tables, for development and tests.
-- Installations already have them; the application never writes empresas,
-- contribuintes or simples_empresas.

create table controle (
  ct_codigo              integer not null,
  ct_ano                 integer,
  ct_razao               varchar(60),
  ct_razao_reduz         varchar(30),
  ct_sigla               varchar(4),
  ct_ender               varchar(60),
  ct_compl               varchar(40),
  ct_cidade              varchar(40),
  ct_uf                  varchar(2),
  ct_cep                 varchar(8),
  ct_cnpj                varchar(14),
  ct_fone                varchar(13),
  ct_atividade           integer,
  ct_empresa             integer,
  ct_cod_febraban        varchar(4),
  ct_cod_municipio       varchar(4),
  ct_juros               numeric(9,2),
  ct_tipo_juros          varchar(1),
  ct_multa               numeric(9,2),
  ct_uf_atual            numeric(9,2),
  ct_multa_juros         varchar(1),
  ct_inic_atu            date,
  ct_legislacao          varchar(100),
  ct_versao              varchar(20),
  ct_dirarquivosalvar    varchar(255),
  ct_mascarasalvar       varchar(100),
  ct_email               varchar(60),
  ct_home_page           varchar(60),
  ct_principal           varchar(1),
  ct_logotipo            varchar(255),
  ct_pastapadrao_simples varchar(255),
  ct_vrparcto_simples    numeric(18,2),
  ct_exerparcto_simples  integer,
  constraint pk_controle primary key (ct_codigo)
);
create descending index idx_ct_codigo_desc on controle (ct_codigo);

create table contribuintes (
  co_codigo  integer not null,
  co_nome    varchar(45),
  constraint pk_contribuintes primary key (co_codigo)
);

create table empresas (
  mo_codigo    integer not null,
  mo_codcontr  integer,
  mo_cnpj      varchar(14),
  constraint pk_empresas primary key (mo_codigo)
);
create index idx_mo_cnpj on empresas (mo_cnpj);

create table simples_empresas (
  se_codigo  integer not null,
  se_cnpj    varchar(14),
  se_razao   varchar(60),
  constraint pk_simples_empresas primary key (se_codigo)
);
create index idx_se_cnpj on simples_empresas (se_cnpj);
