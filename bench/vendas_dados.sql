-- Sales data for the sales sheet benchmark, run by isql-fb after the ERP
-- schema and catalogues: two companies, 500 customers, 20 sellers, 1,000
-- products of 10 manufacturers, and 11,000 invoices of 2024 with 5 items
-- each (55,000 items, every one a row of the report below).

set term ^ ;
execute block as
  declare i integer = 1;
begin
  insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (1, 'Velmora Matriz Ltda', 'VELMORA MATRIZ');
  insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa) values (2, 'Velmora Filial São Paulo', 'VELMORA FILIAL SP');
  while (i <= 10) do begin
    insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_fabricante)
      values (100 + :i, 'Fábrica ' || :i || ' Indústria e Comércio', 'FÁBRICA ' || :i, 'S');
    i = i + 1;
  end
  i = 1;
  while (i <= 500) do begin
    insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_cliente)
      values (1000 + :i, 'Cliente ' || :i || ' Comércio de Peças Ltda', 'CLIENTE ' || :i, 'S');
    i = i + 1;
  end
  i = 1;
  while (i <= 20) do begin
    insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_vendedor)
      values (2000 + :i, 'Vendedor ' || :i || ' da Região', 'VENDEDOR ' || :i, 'S');
    i = i + 1;
  end
  i = 1;
  while (i <= 1000) do begin
    insert into cad_produto (id_produto, cd_produto, nm_produto, ds_unidade, id_fabrica, vl_venda, st_venda)
      values (:i, lpad(:i, 6, '0'), 'Produto ' || :i || ' Ação Média', 'UN', 101 + mod(:i, 10), 10.25 + mod(:i, 50), 'S');
    i = i + 1;
  end
end^

execute block as
  declare n integer = 1;
  declare k integer;
  declare qt numeric(15,4);
  declare vl numeric(15,4);
begin
  while (n <= 11000) do begin
    insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_destinatario_remetente, id_vendedor,
                                 id_st_nf, st_devolvido, dt_emissao, dh_cadastro, vl_total_nf)
      values (:n, 100000 + :n, 1 + mod(:n, 2), 1001 + mod(:n * 7, 500), 2001 + mod(:n, 20),
              iif(mod(:n, 2) = 0, 3, 5), 'N', dateadd(mod(:n, 365) day to date '2024-01-01'),
              dateadd(mod(:n, 365) day to timestamp '2024-01-01 08:00:00'), 0);
    k = 0;
    while (k < 5) do begin
      qt = 1 + mod(:n + :k, 9) + 0.5 * mod(:k, 2);
      vl = 10.25 + mod(:n, 50);
      insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, vl_unitario, vl_total)
        values (:n * 5 + :k, :n, 1 + mod(:n + :k * 200, 1000), :qt, :vl, :qt * :vl);
      k = k + 1;
    end
    n = n + 1;
  end
end^
set term ; ^

-- The report: ten columns at item level, one row per invoice item, ordered
-- by invoice number and product.
insert into tab_relatorio (id_relatorio, nm_relatorio, st_ativo, id_tp_relatorio) values (1, 'Vendas por Item', 'S', 1);
insert into tab_relatorio_coluna values (1, 1, 20, 1);
insert into tab_relatorio_coluna values (2, 1, 21, 2);
insert into tab_relatorio_coluna values (3, 1, 22, 3);
insert into tab_relatorio_coluna values (4, 1, 2, 4);
insert into tab_relatorio_coluna values (5, 1, 11, 5);
insert into tab_relatorio_coluna values (6, 1, 26, 6);
insert into tab_relatorio_coluna values (7, 1, 27, 7);
insert into tab_relatorio_coluna values (8, 1, 30, 8);
insert into tab_relatorio_coluna values (9, 1, 25, 9);
insert into tab_relatorio_coluna values (10, 1, 37, 10);
insert into tab_relatorio_ordem values (1, 1, 20, 1, 'N');
insert into tab_relatorio_ordem values (2, 1, 26, 2, 'N');
insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, fm_mascara_valor) values (1, 'Velmora', '#,##0.000', '#,##0.00');
commit;
