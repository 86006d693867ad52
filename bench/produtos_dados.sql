-- Product data for the products-for-sale benchmark, run by isql-fb after the
-- ERP schema; run-products-bench puts the number of products for sale in
-- place of @PRODUTOS@ (a multiple of 10). One product in 11 is not for sale;
-- names sort in another order than ids; some products lack a manufacturer,
-- type, field of application or stock row, a few have a negative stock; every
-- product has three invoice items, in invoices of sales (type 1, 6 in 9),
-- reserved stock (type 4, 2 in 9) and pending entries (type 3, 1 in 9), five
-- items an invoice.

set term ^ ;
execute block as
  declare total integer;
  declare i integer = 1;
  declare k integer = 0;
  declare nf integer;
begin
  total = @PRODUTOS@ / 10 * 11;
  while (i <= 40) do begin
    insert into cad_pessoa (id_pessoa, nm_pessoa, nm_pesquisa, st_fabricante)
      values (100 + :i, 'Fábrica ' || :i || ' Indústria e Comércio', 'FÁBRICA ' || :i, 'S');
    i = i + 1;
  end
  i = 1;
  while (i <= 10) do begin
    insert into tab_tipo_produto values (:i, 'Tipo ' || :i);
    i = i + 1;
  end
  i = 1;
  while (i <= 20) do begin
    insert into tab_grupo_produto values (:i, 'Grupo de Peças ' || :i);
    i = i + 1;
  end
  i = 1;
  while (i <= 15) do begin
    insert into tab_atividade values (:i, 'Aplicação ' || :i);
    i = i + 1;
  end

  i = 1;
  while (i <= total) do begin
    insert into cad_produto (id_produto, cd_produto, nm_produto, ds_unidade, id_fabrica, id_tp_produto,
                             id_gr_produto, id_atividade, vl_venda, vl_atacado, vl_minimo, st_venda)
      values (:i, lpad(:i, 7, '0'),
              decode(mod(:i, 5), 0, 'Parafuso', 1, 'Arruela', 2, 'Rolamento', 3, 'Correia', 'Mangueira') ||
                ' Ação ' || lpad(mod(:i * 7919, :total), 7, '0'),
              'UN', iif(mod(:i, 8) = 0, null, 101 + mod(:i, 40)), iif(mod(:i, 13) = 0, null, 1 + mod(:i, 10)),
              1 + mod(:i, 20), iif(mod(:i, 6) = 0, null, 1 + mod(:i, 15)),
              10.25 + mod(:i * 37, 5000) / 100.0, 9.5 + mod(:i * 37, 5000) / 110.0, 8.75 + mod(:i * 37, 5000) / 125.0,
              iif(mod(:i, 11) = 0, 'N', 'S'));
    if (mod(:i, 10) <> 3) then
      insert into cad_produto_estoque (id_produto, qt_estoque_atual)
        values (:i, iif(mod(:i, 50) = 7, -5, mod(:i * 13, 500) + 0.25 * mod(:i, 4)));
    i = i + 1;
  end

  while (k < 3 * total) do begin
    nf = k / 5 + 1;
    if (mod(k, 5) = 0) then
      insert into mov_nf_comercio (id_nf_comercio, no_nf, id_empresa, id_tp_mov_estoque, id_st_nf, st_devolvido,
                                   dt_emissao)
        values (:nf, 100000 + :nf, 1, decode(mod(:nf, 9), 6, 4, 7, 4, 8, 3, 1), 3, 'N',
                dateadd(mod(:nf, 365) day to date '2024-01-01'));
    insert into mov_nf_comercio_item (id_nf_comercio_item, id_nf_comercio, id_produto, qt_produto, vl_unitario, vl_total)
      values (:k + 1, :nf, 1 + mod(:k * 7, :total), 1 + mod(:k, 9) + 0.5 * mod(:k, 2), 10, 10);
    k = k + 1;
  end
end^
set term ; ^

insert into tab_parametro (id_parametro, nm_empresa, fm_mascara_quantidade, fm_mascara_valor) values (1, 'Velmora', '#,##0.000', '#,##0.00');
commit;
